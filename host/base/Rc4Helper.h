// The script file codec: upper-case hexadecimal text of RC4-enciphered UTF-8. The key comes from
// the app's package identifier (a setting), never from the binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RC4;

class Rc4Helper {
public:
    // Builds `key` and `mRC` from the package identifier. Boot calls it once from the settings,
    // before the first script is decoded; calling it again replaces the cipher (tools, tests).
    static void SetPackageIdentifier(std::string_view packageIdentifier);
    static bool HasPackageIdentifier();
    // Upper-case form, lower-case form, then the identifier unchanged.
    static std::string MakeKey(std::string_view packageIdentifier);
    // Throws std::logic_error until SetPackageIdentifier ran.
    static const std::string& key();
    static const RC4& mRC();

    // Blank text (empty or only white space) is returned unchanged by both.
    static std::string Decode(std::string_view hexString);
    static std::string Encode(std::string_view input);

    // Digit value is the position in "0123456789ABCDEF" after upper-casing, -1 otherwise; each
    // UTF-16 unit of the text is one digit. Empty text gives none; an odd last digit is ignored.
    static std::optional<std::vector<uint8_t>> HexToBytes(std::string_view hex);
    static std::string BytesToHex(const std::vector<uint8_t>& bytes);

    // Text semantics of the codec: invalid UTF-8 sequences become U+FFFD, as a UTF-8 reader does.
    static std::string ToValidUtf8(std::string_view bytes);
    static bool IsBlank(std::string_view text);
};
