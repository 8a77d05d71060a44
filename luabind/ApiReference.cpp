// Builds the API reference from the export declarations; classes sorted by name and members
// in declaration order, so the files change only when the export does.
#include "luabind/ApiReference.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/ClassRegistry.h"
#include "luabind/Exporter.h"
#include "luabind/Vectors.h"

namespace luabind {

namespace {

// Turns an Exporter's declarations into three texts and a list of names. buildModel gathers
// classes, free functions and enums into one Model, with membersOf and signatureOf turning
// declarations into Members that carry Lua type names. definitions, luacheckrc, markdown and
// namesOf then read that same Model, which keeps their names and types in step. The Model points
// into the exporter and into its own class list, so it has to be complete before a writer reads it
// and used while the exporter lives. describeExport runs these steps in memory, and
// writeApiReference puts the three texts on disk.
enum class Kind { Method, Static, Property, ReadOnly, WriteOnly, StaticProperty, StaticReadOnly, Constant, Constructor };

// The kind decides which of the last two fields is filled: functions use overloads and leave type
// empty, the others do the reverse. Writers therefore test isFunction before reading either one.
struct Member {
    std::string name;
    Kind kind;
    std::string type;                       // properties, constants
    std::vector<Signature> overloads;       // functions
};

// One class ready to be written, whether it came from the export or from the vector classes
// written in Lua. operators and call stay empty for exported classes, whose constructor is an
// ordinary member named New instead.
struct ClassModel {
    std::vector<std::string> operators;     // Lua-written classes: ---@operator lines
    std::string call;                       // Lua-written classes: the constructor as fun(...)
    std::string full;                       // "TextBeat.RichTextBeat"
    std::string base;                       // full name of the base, or empty
    std::vector<Member> members;
    const ClassDecl* decl = nullptr;
};

// Static and instance properties share the same words here, so writers add the difference
// themselves: a ", static" suffix in the definitions, a separate column in the markdown.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Method: return "method";
        case Kind::Static: return "function";
        case Kind::Property: return "property";
        case Kind::ReadOnly: return "read-only property";
        case Kind::WriteOnly: return "write-only property";
        case Kind::StaticProperty: return "property";
        case Kind::StaticReadOnly: return "read-only property";
        case Kind::Constant: return "constant";
        case Kind::Constructor: return "constructor";
    }
    return "";
}
// Static means reached on the class table with a dot rather than on an object. Constructors count
// as static because New is called before there is an object to call it on.
bool isStatic(Kind k) {
    return k == Kind::Static || k == Kind::StaticProperty || k == Kind::StaticReadOnly || k == Kind::Constant ||
           k == Kind::Constructor;
}
bool isFunction(Kind k) { return k == Kind::Method || k == Kind::Static || k == Kind::Constructor; }

std::string luaType(const std::string& t) { return t.empty() ? "any" : t; }

// Lua type name for a reflected field. The vector names need their "Host." prefix, because
// instanceField and luacheckClass recognise types by it. Objects and assets both come out as
// Host.Object, and a type not listed becomes any rather than failing.
std::string fieldTypeName(engine::ValueType t) {
    using engine::ValueType;
    switch (t) {
        case ValueType::Bool: return "boolean";
        case ValueType::Int: return "integer";
        case ValueType::Float: return "number";
        case ValueType::String: return "string";
        case ValueType::Vec2: return "Host.Vector2";
        case ValueType::Vec3: return "Host.Vector3";
        case ValueType::Vec4: return "Host.Vector4";
        case ValueType::Quat: return "Host.Quaternion";
        case ValueType::Color: return "Host.Color";
        case ValueType::Rect: return "Host.Rect";
        case ValueType::VectorArray: return "Host.Vector4[]";
        case ValueType::Object: return "Host.Object";
        case ValueType::Asset: return "Host.Object";
        case ValueType::StringArray: return "string[]";
        case ValueType::IntArray: return "integer[]";
        case ValueType::FloatArray: return "number[]";
        default: return "any";
    }
}

// "name" or "name: type" per parameter, over what the C++ types say.
void nameParams(const std::vector<std::string>& declared, Signature& s) {
    // Stops at the shorter list, so surplus declared names are dropped and surplus parameters stay
    // unnamed for paramName to number. The entry "path: string" gives the name "path" and replaces
    // the type with "string"; plain "path" leaves the type as it was.
    for (size_t i = 0; i < declared.size() && i < s.params.size(); ++i) {
        const std::string& entry = declared[i];
        const size_t colon = entry.find(':');
        s.names.push_back(entry.substr(0, colon));
        if (colon != std::string::npos) s.params[i] = entry.substr(entry.find_first_not_of(' ', colon + 1));
    }
}

// Picks the best source for the parameter types: the binding's own description, then "..." for a
// function that reads the stack itself, then one any per declared name. Declared names and types
// are laid over that by nameParams, and a declared result replaces the described one.
Signature signatureOf(const MemberDecl& m) {
    Signature s;
    if (m.describe) m.describe(s);
    else if (!m.named) s.params = {"..."};  // reads the stack itself, undescribed
    else s.params.assign(m.params.size(), "any");
    nameParams(m.params, s);
    if (!m.result.empty()) s.result = m.result;
    return s;
}

// Falls back to a number counted from 1, so the second parameter without a name becomes "p2". The
// definitions need this, since a Lua function cannot be declared with an empty parameter name.
std::string paramName(const Signature& s, size_t i) {
    return i < s.names.size() && !s.names[i].empty() ? s.names[i] : "p" + std::to_string(i + 1);
}

// Finds the entry that collects the overloads of a function, or appends a new one. The kind is
// part of the match, so a method and a static function of one name stay two entries. The reference
// points into the vector and is good only until the next insertion, so callers use it at once.
Member& memberNamed(std::vector<Member>& list, const std::string& name, Kind kind) {
    for (Member& m : list)
        if (m.name == name && isFunction(m.kind) && m.kind == kind) return m;
    list.push_back(Member{name, kind, {}, {}});
    return list.back();
}

// Reflected fields go in first and the hand-written declarations after them, so that a declared
// property can replace the field of the same name. The constructor comes last.
std::vector<Member> membersOf(const ClassDecl& d) {
    std::vector<Member> out;
    // A declaration without a type is a plain namespace, and a type may have no reflection data,
    // so both pointers are tested before the fields are read.
    if (d.type && d.type->classInfo)
        for (const engine::FieldInfo& f : d.type->classInfo->fields)
            out.push_back(Member{f.name, f.set ? Kind::Property : Kind::ReadOnly, fieldTypeName(f.type), {}});
    for (const MemberDecl& m : d.members) {
        switch (m.kind) {
            case MemberKind::Method: memberNamed(out, m.name, Kind::Method).overloads.push_back(signatureOf(m)); break;
            case MemberKind::StaticFunction: memberNamed(out, m.name, Kind::Static).overloads.push_back(signatureOf(m)); break;
            case MemberKind::Property:
            case MemberKind::StaticProperty: {
                const bool st = m.kind == MemberKind::StaticProperty;
                Kind k = !m.prop.set ? (st ? Kind::StaticReadOnly : Kind::ReadOnly)
                         : !m.prop.get ? Kind::WriteOnly
                                       : (st ? Kind::StaticProperty : Kind::Property);
                // A later declaration of the name wins, as in the export.
                std::erase_if(out, [&](const Member& o) { return o.name == m.name && !isFunction(o.kind); });
                // The type written in the declaration goes first, then the one deduced from C++,
                // then any.
                out.push_back(Member{m.name, k, !m.result.empty() ? m.result : m.valueType ? m.valueType() : "any", {}});
                break;
            }
            case MemberKind::Constant: out.push_back(Member{m.name, Kind::Constant, m.valueType ? m.valueType() : "any", {}}); break;
        }
    }
    if (d.constructor) {
        // Starts as a constructor with unknown arguments. The placeholder is cleared before the
        // description runs, so "..." cannot remain beside the real parameters.
        Signature s{{"..."}, {}, {}};
        if (d.describeConstructor) {
            s.params.clear();
            d.describeConstructor(s);
        }
        nameParams(d.constructorParams, s);
        // A constructor's result is always its own class, whatever the description put there.
        s.result = "Host." + d.fullName();
        out.push_back(Member{"New", Kind::Constructor, {}, {s}});
    }
    return out;
}

// Makes a name fit for a Lua local, which cannot contain dots: "TextBeat.RichTextBeat" becomes
// "Host_TextBeat_RichTextBeat".
std::string luaIdent(const std::string& full) {
    std::string s = "Host_";
    for (char c : full) s += c == '.' ? '_' : c;
    return s;
}

// Names only, for the brackets of a declared function. With params {"string", "any"} and names
// {"path"} the result is "path, p2". Lua requires "..." to stand as it is, so it bypasses
// paramName.
std::string paramList(const Signature& s) {
    std::string out;
    for (size_t i = 0; i < s.params.size(); ++i) {
        if (i) out += ", ";
        out += s.params[i] == "..." ? "..." : paramName(s, i);
    }
    return out;
}

// Writes a signature as one annotation type. With self "Host.Object", an unnamed string parameter
// and a boolean result it gives "fun(self: Host.Object, p1: string): boolean". An empty self
// leaves that parameter out, as static functions need, and an empty result leaves out the return
// part.
std::string funType(const Signature& s, const std::string& self) {
    std::string out = "fun(";
    bool first = true;
    if (!self.empty()) {
        out += "self: " + self;
        first = false;
    }
    for (size_t i = 0; i < s.params.size(); ++i) {
        if (!first) out += ", ";
        first = false;
        out += s.params[i] == "..." ? "...: any" : paramName(s, i) + ": " + luaType(s.params[i]);
    }
    out += ")";
    if (!s.result.empty()) out += ": " + s.result;
    return out;
}

// A bare "|" in a type such as "string|nil" would end the table cell early, so it is written with
// a backslash before it.
std::string mdEscape(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Every namespace table a name needs, outermost first ("A.B.C" -> "A", "A.B").
std::vector<std::string> namespacesOf(const std::string& full) {
    // Cuts the name before each dot in turn, so the last segment is never returned and a name
    // without dots gives an empty list.
    std::vector<std::string> out;
    for (size_t dot = full.find('.'); dot != std::string::npos; dot = full.find('.', dot + 1)) out.push_back(full.substr(0, dot));
    return out;
}

// byName holds pointers into classes, so that vector must not grow or be reordered once the map is
// filled. Moving a Model keeps them valid, because a moved vector keeps its elements in place; a
// copy's map would still point into the source.
struct Model {
    std::vector<ClassModel> classes;
    std::map<std::string, const ClassModel*> byName;
    std::vector<std::pair<std::string, std::vector<Member>>> functions;  // namespace -> free functions
    std::vector<const EnumDecl*> enums;
};

Model buildModel(const Exporter& ex) {
    Model m;
    for (const auto& d : ex.classes()) {
        // A declaration without a type stands for a namespace and contributes free functions only.
        if (!d->type) {
            m.functions.emplace_back(d->nameSpace, membersOf(*d));
            continue;
        }
        ClassModel c;
        c.full = d->fullName();
        c.decl = d.get();
        // A base that is not itself exported is left out, since the scripts have no table for it
        // and the output would name an unknown class.
        if (d->type->base && d->type->base->exported) c.base = d->type->base->name;
        c.members = membersOf(*d);
        m.classes.push_back(std::move(c));
    }
    // The vector classes are written in Lua; their members come from their own table.
    for (const LuaValueClass& v : vectorClasses()) {
        ClassModel c;
        c.full = v.name;
        c.operators = v.operators;
        for (const LuaValueMember& mem : v.members) {
            if (mem.name == "New") {
                Signature s{mem.params, mem.result, {}};
                // These classes give parameter types without names, so constructor arguments are
                // named after the components in order: a Vector2 taking two numbers gets x and y.
                // The longest list has four names, so New must not take more than four parameters.
                const std::vector<std::string> axes = v.name == "Color"  ? std::vector<std::string>{"r", "g", "b", "a"}
                                                      : v.name == "Rect" ? std::vector<std::string>{"x", "y", "width", "height"}
                                                                         : std::vector<std::string>{"x", "y", "z", "w"};
                for (size_t i = 0; i < s.params.size(); ++i) s.names.push_back(axes[i]);
                // New is recorded twice: as the form that calls the class itself, Host.Vector2(x,
                // y), and as an ordinary static function.
                c.call = funType(s, "");
                c.members.push_back(Member{mem.name, Kind::Static, {}, {s}});
                continue;
            }
            // A field keeps its type as the first entry of params, so that list must not be empty
            // for fields.
            if (mem.kind == LuaValueMember::Field) c.members.push_back(Member{mem.name, Kind::Property, mem.params.front(), {}});
            else
                c.members.push_back(Member{mem.name, mem.kind == LuaValueMember::Method ? Kind::Method : Kind::Static, {},
                                           {Signature{mem.params, mem.result, mem.names}}});
        }
        m.classes.push_back(std::move(c));
    }
    // Must come before the byName loop: sorting afterwards would move the classes under the stored
    // pointers and leave names leading to the wrong ones.
    std::sort(m.classes.begin(), m.classes.end(), [](const ClassModel& a, const ClassModel& b) { return a.full < b.full; });
    for (const ClassModel& c : m.classes) m.byName[c.full] = &c;
    // What every environment installs itself, beside the export.
    m.functions.emplace_back("", std::vector<Member>{Member{"IsNull", Kind::Static, {}, {Signature{{"any"}, "boolean", {"value"}}}}});
    // A stable sort keeps blocks of the same namespace in declaration order. The empty namespace
    // sorts first, and IsNull, appended last, follows the exported global functions.
    std::stable_sort(m.functions.begin(), m.functions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const EnumDecl& e : ex.enums()) m.enums.push_back(&e);
    // Only the pointers are sorted; the exporter's own order is untouched. An enum without a
    // namespace compares as ".Name", which puts it ahead of names that begin with a letter.
    std::sort(m.enums.begin(), m.enums.end(), [](const EnumDecl* a, const EnumDecl* b) {
        return (a->nameSpace + "." + a->name) < (b->nameSpace + "." + b->name);
    });
    return m;
}

std::string enumFull(const EnumDecl& e) { return e.nameSpace.empty() ? e.name : e.nameSpace + "." + e.name; }

// Members reachable through a class, its own first, then its bases' (names not hidden).
std::vector<const Member*> flattened(const Model& m, const ClassModel& c) {
    // Walks from the class up through its bases. A name is taken the first time it is seen, so a
    // derived member hides the base's. This also means that a method and a static function sharing
    // a name give one entry. The walk ends at an empty base or one the model does not know.
    std::vector<const Member*> out;
    std::set<std::string> seen;
    for (const ClassModel* k = &c; k;) {
        for (const Member& mem : k->members)
            if (seen.insert(mem.name).second) out.push_back(&mem);
        auto it = m.byName.find(k->base);
        k = k->base.empty() || it == m.byName.end() ? nullptr : it->second;
    }
    return out;
}

// ---- the three files ----------------------------------------------------------------------

std::string definitions(const Model& m) {
    std::ostringstream o;
    o << "---@meta\n-- The scripts' API (the global table Host), written by slot-host --lua-api from the export\n"
         "-- declarations. Regenerate it rather than editing it.\n\n---@class Host\nHost = {}\n";
    // Namespace tables already written, so that a second "Host.A = {}" never wipes out what was
    // put into the first. A namespace that is itself a class is skipped, because the class section
    // assigns its table.
    std::set<std::string> declared;
    auto declareNamespaces = [&](const std::string& full) {
        for (const std::string& ns : namespacesOf(full))
            if (declared.insert(ns).second && !m.byName.count(ns)) o << "Host." << ns << " = {}\n";
    };
    for (const auto& [ns, fns] : m.functions) {
        // namespacesOf leaves out the last segment, so a dummy one is added to have the namespace
        // itself declared: "A.B.x" yields "A" and "A.B".
        if (!ns.empty()) declareNamespaces(ns + ".x");
        for (const Member& f : fns) {
            o << "\n";
            // The first overload becomes the function statement below and the others become
            // annotations above it, hence the start at 1. Members listed here must be functions,
            // since front() needs at least one overload.
            for (size_t i = 1; i < f.overloads.size(); ++i) o << "---@overload " << funType(f.overloads[i], "") << "\n";
            const Signature& s = f.overloads.front();
            for (size_t i = 0; i < s.params.size(); ++i)
                if (s.params[i] != "...") o << "---@param " << paramName(s, i) << " " << luaType(s.params[i]) << "\n";
            if (!s.result.empty()) o << "---@return " << s.result << "\n";
            o << "function Host." << (ns.empty() ? "" : ns + ".") << f.name << "(" << paramList(s) << ") end\n";
        }
    }
    for (const EnumDecl* e : m.enums) {
        declareNamespaces(enumFull(*e));
        o << "\n---@enum Host." << enumFull(*e) << "\nHost." << enumFull(*e) << " = {\n";
        for (auto& [k, v] : e->values) o << "    " << k << " = " << v << ",\n";
        o << "}\n";
    }
    for (const ClassModel& c : m.classes) {
        // The classes are sorted by name, so an outer class such as "TextBeat" is assigned before
        // "TextBeat.RichTextBeat" is stored inside it.
        declareNamespaces(c.full);
        declared.insert(c.full);
        const std::string id = luaIdent(c.full);
        o << "\n---@class Host." << c.full;
        if (!c.base.empty()) o << " : Host." << c.base;
        o << "\n";
        if (!c.call.empty()) o << "---@overload " << c.call << "\n";
        for (const std::string& op : c.operators) o << "---@operator " << op << "\n";
        for (const Member& mem : c.members)
            if (!isFunction(mem.kind))
                o << "---@field " << mem.name << " " << luaType(mem.type) << " " << kindName(mem.kind)
                  << (isStatic(mem.kind) ? ", static" : "") << "\n";
        // The local gives the function statements below a short name for the table, and the
        // assignment makes the same table reachable under Host.
        o << "local " << id << " = {}\nHost." << c.full << " = " << id << "\n";
        // Finds the static function that shares a method's name, or null. The cast is needed
        // because both returns of the lambda must deduce the same pointer type.
        auto staticNamed = [&](const std::string& name) {
            for (const Member& other : c.members)
                if (other.name == name && other.kind == Kind::Static) return &other;
            return static_cast<const Member*>(nullptr);
        };
        for (const Member& mem : c.members) {
            if (!isFunction(mem.kind)) continue;
            const bool method = mem.kind == Kind::Method;
            // A name that is both (Object.Destroy(o) and o:Destroy()) is declared once, as the
            // function, with the method's forms as overloads taking self.
            if (method && staticNamed(mem.name)) continue;
            // The other half of the rule above: the static entry takes over the forms of the
            // method that was skipped, each with an explicit self so that the colon call still
            // type-checks.
            if (mem.kind == Kind::Static)
                for (const Member& other : c.members)
                    if (other.name == mem.name && other.kind == Kind::Method)
                        for (const Signature& s : other.overloads) o << "---@overload " << funType(s, "Host." + c.full) << "\n";
            for (size_t i = 1; i < mem.overloads.size(); ++i)
                o << "---@overload " << funType(mem.overloads[i], method ? "Host." + c.full : "") << "\n";
            const Signature& s = mem.overloads.front();
            for (size_t i = 0; i < s.params.size(); ++i)
                if (s.params[i] != "...") o << "---@param " << paramName(s, i) << " " << luaType(s.params[i]) << "\n";
            if (!s.result.empty()) o << "---@return " << s.result << "\n";
            // The colon form supplies self implicitly, which is why paramList never lists it.
            o << "function " << id << (method ? ":" : ".") << mem.name << "(" << paramList(s) << ") end\n";
        }
    }
    return o.str();
}

void indent(std::ostringstream& o, int depth) { o << std::string(static_cast<size_t>(depth) * 2, ' '); }

// How luacheck sees a property reached on an instance: writable ones take writes; read-only
// ones holding a record, an object or a table take writes below them (a record's fields, a
// write-through map's entries, an object's own properties); read-only scalars and values
// (vectors, colours: copies) take none.
std::string instanceField(const Member& mem) {
    const bool scalar = mem.type == "boolean" || mem.type == "integer" || mem.type == "number" || mem.type == "string";
    const bool value = mem.type.starts_with("Host.Vector") || mem.type == "Host.Quaternion" || mem.type == "Host.Color";
    switch (mem.kind) {
        case Kind::Property:
        case Kind::StaticProperty:
        case Kind::WriteOnly: return scalar ? "{read_only = false}" : "{read_only = false, other_fields = true}";
        case Kind::ReadOnly:
        case Kind::StaticReadOnly: return scalar ? "{}" : value ? "{other_fields = true}" : "{read_only = false, other_fields = true}";
        default: return "{}";
    }
}

// A class table's fields for luacheck: everything reachable on it; a static property holding
// an exported class lists that class's instance members, so `X.Instance:Misspelled()` is
// flagged too, and so are writes to its read-only properties.
void luacheckClass(std::ostringstream& o, const Model& m, const ClassModel& c, int depth) {
    // Inherited members are listed too, because luacheck knows nothing of base classes and would
    // flag their use on the derived table.
    for (const Member* mem : flattened(m, c)) {
        indent(o, depth);
        o << mem->name << " = ";
        // Dropping the five characters of "Host." gives the key used by byName. An array type such
        // as "Host.Vector4[]" finds no class there and is treated as a plain property.
        const bool holdsClass = (mem->kind == Kind::StaticProperty || mem->kind == Kind::StaticReadOnly) &&
                                mem->type.starts_with("Host.") && m.byName.count(mem->type.substr(5));
        if (holdsClass) {
            o << (mem->kind == Kind::StaticProperty ? "{read_only = false, fields = {\n" : "{fields = {\n");
            // Expansion goes one level only: properties of the held class are not opened in turn.
            // A class whose static Instance has its own type would otherwise recurse without end.
            for (const Member* im : flattened(m, *m.byName.at(mem->type.substr(5)))) {
                // Static members belong to the class table and are not offered on the instance.
                if (isStatic(im->kind)) continue;
                indent(o, depth + 1);
                o << im->name << " = " << (isFunction(im->kind) ? "{}" : mem->kind == Kind::StaticProperty ? "{other_fields = true}" : instanceField(*im)) << ",\n";
            }
            indent(o, depth);
            o << "}},\n";
        } else if (isFunction(mem->kind) || mem->kind == Kind::Constant) {
            o << "{},\n";
        } else if (isStatic(mem->kind)) {
            o << instanceField(*mem) << ",\n";
        } else {
            o << "{other_fields = true},\n";  // an instance property named on its class table
        }
    }
}

// Merges classes, enums and functions into one tree before writing, because a luacheck table must
// hold the whole content of a name in one place. A name that is both a class and a namespace
// shares a node, and its members and nested names end up in the same fields table.
std::string luacheckrc(const Model& m) {
    // A tree of names: namespaces hold classes, enums and functions.
    struct Node {
        std::map<std::string, Node> children;
        const ClassModel* cls = nullptr;
        const EnumDecl* en = nullptr;
    };
    Node root;
    // Returns the node for a dotted name and creates the missing ones on the way: "A.B.C" steps
    // through A and B and returns C. The references stay valid as the tree grows, since map nodes
    // do not move.
    auto at = [&](const std::string& full) -> Node& {
        Node* n = &root;
        std::string rest = full;
        for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) n = &n->children[rest.substr(0, dot)];
        return n->children[rest];
    };
    for (const ClassModel& c : m.classes) at(c.full).cls = &c;
    for (const EnumDecl* e : m.enums) at(enumFull(*e)).en = e;
    // The call is made only for its side effect: creating the node is enough to have the function
    // listed, with no fields of its own.
    for (const auto& [ns, fns] : m.functions)
        for (const Member& f : fns) at(ns.empty() ? f.name : ns + "." + f.name);

    std::ostringstream o;
    o << "-- luacheck configuration: the scripts' API (the global table Host), written by slot-host\n"
         "-- --lua-api from the export declarations. Regenerate it rather than editing it. What the host\n"
         "-- lets a script write is writable (read_only = false), the rest read-only; setting a field\n"
         "-- Host does not have (142) is how scripts extend class tables, so it is no warning.\n"
         "std = \"lua54\"\nallow_defined_top = true\nmax_line_length = false\n"
         "unused_args = false\nignore = {\"142\"}\nread_globals = {\n  Host = {fields = {\n";
    // A std::function rather than auto, because the body calls itself by name. Children come from
    // a map, so the output is in name order whatever order they were added in.
    std::function<void(const Node&, int)> emit = [&](const Node& n, int depth) {
        for (const auto& [name, child] : n.children) {
            indent(o, depth);
            o << name << " = {fields = {\n";
            if (child.cls) luacheckClass(o, m, *child.cls, depth + 1);
            if (child.en)
                for (auto& [k, v] : child.en->values) {
                    indent(o, depth + 1);
                    o << k << " = {},\n";
                }
            emit(child, depth + 1);
            indent(o, depth);
            o << "}},\n";
        }
    };
    // Depth 2 matches the four spaces of indentation inside "Host = {fields = {" in the header.
    emit(root, 2);
    o << "  }},\n}\n"
         "-- The local back-end runs cloud/ scripts in its own environment, without Host.\n"
         "files[\"cloud\"] = {read_globals = {\"log\"}, globals = {\"handlers\"}}\n";
    return o.str();
}

std::string markdown(const Model& m) {
    std::ostringstream o;
    o << "# The scripts' API\n\nEverything under the global table `Host`, written by `slot-host --lua-api DIR` from the\n"
         "export declarations (regenerate it rather than editing it). Static members are called with `.`\n"
         "(`Host.Class.Name(...)`), instance members with `:` (`obj:Name(...)`); a call the other way is\n"
         "an error saying which form to use. The editor definitions are in `docs/lua-api/Host.lua`, the\n"
         "luacheck configuration in `content/.luacheckrc`. A first script, step by step: `docs/first-script.md`.\n"
         "\n## Conventions\n\n"
         "- **Entry point.** The main environment runs `require \"Lua.Main\"` (the file `Lua/Main.lua` of the\n"
         "  bundle \"lua\"), which defines the global table `Main`; the host then calls `Main:Init()`. A syntax\n"
         "  or run-time error there is logged with its file, line and traceback (`LuaEnv: script error: ...`)\n"
         "  and the game does not start; the engine and the init environment go on. Under `slot-host --watch`\n"
         "  the last good game keeps running instead.\n"
         "- **Indices.** Operations that take a position count from 0, as the host does: `GetChild(i)`,\n"
         "  `GetSceneAt(i)`, `SetSiblingIndex(i)`, `RichText:GetCharacterInfo(i)`, vertex and material\n"
         "  indices. Arrays the host returns are Lua sequences from 1: `children`, `GetComponents(...)`,\n"
         "  `GetAllAssetNames()`, `GetRootObjects()`.\n"
         "- **Asset paths.** `AssetBundleManager:LoadAsset(bundle, path)` takes a short, extension-less path:\n"
         "  the first asset of the bundle, in the bundle's own order, whose path (lower case) contains the text\n"
         "  given (`\"coin\"` finds `assets/resourceabs/themes/demo/coin.png`). When two match (`coin.png` and\n"
         "  `coinbag.png`) the first wins, so give enough of the path to name one (`\"demo/coin.png\"`).\n"
         "  `AssetBundle:LoadAsset(path)` takes the exact path. A type asked for that the asset is not is an\n"
         "  error naming both; a missing asset is nil.\n"
         "- **Text size.** A world label (`RichText` with `isUI` false) lays out in font pixels and is drawn\n"
         "  at a tenth of a world unit per pixel, so a label of font size 32 stands about 3 units tall in a view\n"
         "  of orthographic size 5: `rectSize` 200x50 gives a `localRect` of 20x5 units, and `fontSize` 32 a\n"
         "  line height of 3.7 (the font's line is 1.16 times its size). UI labels (`isUI` true) use canvas\n"
         "  pixels as they are.\n"
         "- **Values** carry their class wherever the host gives them: `Host.Color` (`r, g, b, a`, 0..1) for\n"
         "  every colour, `Host.Rect` (`x, y, width, height`) for every rectangle, `Host.Vector2/3/4` and\n"
         "  `Host.Quaternion`. They are copies: change one and assign it back.\n"
         "- **Errors** name the function, the argument (numbered as Lua numbers them: `obj:F(a)` makes `a`\n"
         "  argument 1) and what was given, at the line that made the call; an unknown member or class name\n"
         "  offers the nearest known one.\n"
         "- **JSON.** `rapidjson.encode(t)` writes an object's keys in the table's own (unstable) order; pass\n"
         "  `{sort_keys = true}` (and `pretty = true` for indented text) for output that compares equal run to\n"
         "  run.\n";
    // Writes one table row. Functions show their overloads in the type column, and self appears
    // only in those of methods.
    auto row = [&](const Member& mem, const std::string& self) {
        std::string type = isFunction(mem.kind) ? "" : mem.type;
        if (isFunction(mem.kind))
            for (size_t i = 0; i < mem.overloads.size(); ++i)
                type += (i ? "<br>" : "") + funType(mem.overloads[i], mem.kind == Kind::Method ? self : "");
        o << "| `" << mem.name << "` | " << kindName(mem.kind) << " | `" << mdEscape(type) << "` | "
          << (isStatic(mem.kind) ? "static (`.`)" : "instance (`:`)") << " |\n";
    };
    if (!m.functions.empty()) {
        o << "\n## Functions\n\n| member | kind | type | static or instance |\n|---|---|---|---|\n";
        // The row takes a copy of the function with its namespace in the name, as free functions
        // share one table with no heading to tell them apart.
        for (const auto& [ns, fns] : m.functions)
            for (const Member& f : fns) row(Member{(ns.empty() ? "" : ns + ".") + f.name, f.kind, f.type, f.overloads}, "");
    }
    if (!m.enums.empty()) {
        o << "\n## Enumerations\n\n| enumeration | values |\n|---|---|\n";
        for (const EnumDecl* e : m.enums) {
            o << "| `Host." << enumFull(*e) << "` | ";
            for (size_t i = 0; i < e->values.size(); ++i)
                o << (i ? ", " : "") << "`" << e->values[i].first << "` = " << e->values[i].second;
            o << " |\n";
        }
    }
    for (const ClassModel& c : m.classes) {
        o << "\n## Host." << c.full << "\n\n";
        if (!c.base.empty()) o << "Derives from `Host." << c.base << "`.\n\n";
        // Says so in words rather than leaving a table with a header and no rows; inherited
        // members are found under the base named above.
        if (c.members.empty()) {
            o << "No members of its own.\n";
            continue;
        }
        o << "| member | kind | type | static or instance |\n|---|---|---|---|\n";
        for (const Member& mem : c.members) row(mem, "Host." + c.full);
    }
    return o.str();
}

std::vector<std::string> namesOf(const Model& m) {
    // A set both sorts the names and removes repeats, such as a namespace shared by several
    // classes or a function name that is also a class member.
    std::set<std::string> out;
    auto add = [&](const std::string& full) {
        for (const std::string& ns : namespacesOf(full)) out.insert("Host." + ns);
        out.insert("Host." + full);
    };
    for (const ClassModel& c : m.classes) {
        add(c.full);
        // Unlike the markdown tables, this lists inherited members under the derived class as
        // well, so a lookup of "Host.X.m" need not know where m was declared.
        for (const Member* mem : flattened(m, c)) out.insert("Host." + c.full + "." + mem->name);
    }
    for (const auto& [ns, fns] : m.functions)
        for (const Member& f : fns) add(ns.empty() ? f.name : ns + "." + f.name);
    for (const EnumDecl* e : m.enums) {
        add(enumFull(*e));
        for (auto& [k, v] : e->values) out.insert("Host." + enumFull(*e) + "." + k);
    }
    return {out.begin(), out.end()};
}

}  // namespace

ApiReference describeExport(const Exporter& ex) {
    const Model m = buildModel(ex);
    return ApiReference{definitions(m), luacheckrc(m), markdown(m), namesOf(m)};
}

bool writeApiReference(const Exporter& ex, const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the directory already exists.
    if (ec) {
        error = "cannot make " + dir + ": " + ec.message();
        return false;
    }
    // The texts are complete in memory before a file is opened. The files are then written one
    // after another, so a failure part way leaves the earlier ones already replaced.
    const ApiReference ref = describeExport(ex);
    for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"Host.lua", &ref.definitions},
                                     {".luacheckrc", &ref.luacheckrc},
                                     {"lua-api.md", &ref.markdown}}) {
        const std::string path = (std::filesystem::path(dir) / name).string();
        // Binary mode keeps "\n" as written on Windows too, so the same export gives the same
        // bytes on each platform.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *text;
        // Output is buffered, so a full disk may show only when the data is flushed. A file that
        // failed to open is caught here as well, since the stream is then already in a failed
        // state.
        if (!out.flush()) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace luabind
