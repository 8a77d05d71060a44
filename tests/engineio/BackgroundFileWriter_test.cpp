// The pooled file writer: what it writes and hashes matches the input however it is
// split, failures are reported with their cause, and dropping it mid-way neither hangs nor
// writes on.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "engine/io/BackgroundFileWriter.h"
#include "engine/io/FileWritePool.h"
#include "tests/support/TempDir.h"

using engine::BackgroundFileWriter;
using testsupport::TempDir;

namespace {

std::string randomBytes(size_t n) {
    // The fixed seed gives the same bytes for the same length on each run, and data without a
    // regular pattern lets a lost or swapped chunk show up.
    std::mt19937 rng(7);
    std::string data(n, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    return data;
}

TEST(BackgroundFileWriter, WritesAndHashesAnySplit) {
    engine::FileWritePool pool;
    TempDir dir;
    constexpr size_t chunk = 256 * 1024;  // the writer's chunk: pieces cross and meet its ends
    // Three full chunks and a tail of 123 bytes, 786555 in all, so the last chunk is never full
    // and has to be written as it is.
    const std::string data = randomBytes(3 * chunk + 123);
    struct Case {
        size_t piece;
        bool digest;
    };
    // Pieces of exactly one chunk end on its boundary; one byte more moves the split a byte
    // further each time. The last case asks for more than there is, and the min below turns it
    // into a single write of everything.
    const Case cases[] = {{1, true}, {1000, true}, {chunk, true}, {chunk + 1, true}, {data.size(), true},
                          {4096, false}, {data.size() + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece " << c.piece << (c.digest ? "" : " no digest"));
        // Atomic because the callback may run on a pool thread, and declared outside the block so
        // that it outlives the writer that uses it.
        std::atomic<int> woken{0};
        BackgroundFileWriter::Options o;
        o.digest = c.digest;
        o.onWake = [&] { ++woken; };
        const std::string path = dir.file("out.bin");
        {
            BackgroundFileWriter w(pool, path, o);
            ASSERT_TRUE(w.isOpen());
            for (size_t at = 0; at < data.size(); at += c.piece)
                ASSERT_TRUE(w.write(data.data() + at, std::min(c.piece, data.size() - at)));
            // Nothing calls close in this loop, so wait alone must also bring out the unfinished
            // last chunk.
            w.wait();
            EXPECT_TRUE(w.ok()) << w.error();
            EXPECT_EQ(w.queuedBytes(), 0u);
            EXPECT_EQ(TempDir::read(path), data);
            if (c.digest) EXPECT_EQ(w.digest(), engine::Sha256::of(data));
        }
        EXPECT_EQ(woken.load(), 1);  // after done is published, so a woken owner sees it
    }
    // With no data at all the file must still be created, and the digest must be that of the empty
    // string.
    BackgroundFileWriter empty(pool, dir.file("empty.bin"), {});
    empty.close();
    empty.wait();
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.digest(), engine::Sha256::of(""));
    EXPECT_EQ(TempDir::read(dir.file("empty.bin")), "");
}

TEST(BackgroundFileWriter, FailuresSayWhy) {
    engine::FileWritePool pool;
    BackgroundFileWriter missing(pool, "/nonexistent-folder/x.bin", {});
    EXPECT_FALSE(missing.isOpen());
    // A file that cannot be opened is known in the constructor, so the writer is done at once and
    // needs no wait.
    EXPECT_TRUE(missing.isDone());
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("cannot write '/nonexistent-folder/x.bin'"), std::string::npos) << missing.error();
    EXPECT_FALSE(missing.write("x", 1));

    // A device that is always full fails the first write; later writes are refused.
    BackgroundFileWriter full(pool, "/dev/full", {});
    ASSERT_TRUE(full.isOpen());
    const std::string data = randomBytes(256 * 1024);
    // The result is not checked because the failure happens on the pool; wait makes it visible
    // before ok and error are read.
    full.write(data.data(), data.size());
    full.wait();
    EXPECT_FALSE(full.ok());
    EXPECT_NE(full.error().find("write error on '/dev/full'"), std::string::npos) << full.error();
    EXPECT_FALSE(full.write("x", 1));
}

TEST(BackgroundFileWriter, DroppedMidWayStopsWithoutWaiting) {
    engine::FileWritePool pool;
    TempDir dir;
    // Four megabytes are 16 chunks, enough that the writer is likely to be dropped with work still
    // queued.
    const std::string data = randomBytes(4 << 20);
    std::atomic<int> woken{0};
    BackgroundFileWriter::Options o;
    o.onWake = [&] { ++woken; };
    {
        BackgroundFileWriter w(pool, dir.file("dropped.bin"), o);
        w.write(data.data(), data.size());
    }  // never closed: the destructor cancels and joins
    // A cancelled writer must not call its owner. How much reached the file depends on timing, so
    // the next check only sets an upper limit.
    EXPECT_EQ(woken.load(), 0);
    EXPECT_LE(TempDir::read(dir.file("dropped.bin")).size(), data.size());
}

TEST(BackgroundFileWriter, ManyWritersOnTwoThreadsEachWriteTheirOwnFileAndWakeTheirOwner) {
    // There are 24 writers for two threads, so they have to take turns and none may keep a thread
    // to itself.
    engine::FileWritePool pool(2);
    TempDir dir;
    const std::string data = randomBytes(1 << 20);
    std::vector<std::unique_ptr<BackgroundFileWriter>> writers;
    std::atomic<int> woken{0};
    for (int i = 0; i < 24; ++i) {
        BackgroundFileWriter::Options o;
        o.onWake = [&] { ++woken; };
        writers.push_back(std::make_unique<BackgroundFileWriter>(pool, dir.file("w" + std::to_string(i)), o));
        // Writer i starts at byte i, so writer 5 gets 1048571 bytes. Every file has its own
        // content and digest, and a chunk that went to the wrong writer would be noticed.
        writers.back()->write(data.data() + i, data.size() - size_t(i));
        // This asks for one more wake, when the queue has emptied, on top of the one at the end;
        // together they give the 48 expected below.
        writers.back()->wakeWhenBelow(0);
    }
    for (auto& w : writers) w->wait();
    for (size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(writers[i]->ok()) << writers[i]->error();
        EXPECT_EQ(writers[i]->digest(), engine::Sha256::of(std::string_view(data).substr(i)));
    }
    EXPECT_EQ(woken.load(), 2 * 24);  // once drained, once done
}

}  // namespace
