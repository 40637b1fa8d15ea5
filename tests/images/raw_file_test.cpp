// The .raw loader: colour order, and what a missing, short, long or odd file does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "ImageTestSupport.h"
#include "images/Rotozoomer.h"

using namespace imagetest;

namespace {

// Pairs a byte as stored in a .raw file with the console Colour index the loader must give for it.
struct ColourCase {
    uint8_t fileByte;
    int console;
};

// File order has red in bit 0 and blue in bit 2; the console the other way round. Bytes above
// 15 keep their low four bits.
const ColourCase kColours[] = {
    {0, 0},  {1, 4},  {2, 2},   {3, 6},    {4, 1},     {5, 5},     {6, 3},    {7, 7},
    {8, 8},  {9, 12}, {10, 10}, {11, 14},  {12, 9},    {13, 13},   {14, 11},  {15, 15},
    {16, 0}, {17, 4}, {33, 4},  {0x94, 1}, {0xF9, 12}, {0xFF, 15}, {0x80, 0}, {0x7E, 11},
};

// Adds nothing to ScreenTest; the tests use the screen and the scratch folder dir that it
// provides.
class RawFileTest : public ScreenTest {};

// Writes all 24 kColours bytes as one picture 24 wide and 1 high, so pixel i must be case i's
// console colour. Trace for 0x94: its low four bits are 4, which is file blue in bit 2; that bit
// moves to bit 0, giving console 1. For 0xF9 the low bits are 9 (bits 3 and 0); bit 0 moves to bit
// 2, giving 8 + 4 = 12.
TEST_F(RawFileTest, FileColoursBecomeConsoleColours) {
    std::vector<uint8_t> bytes;
    for (const ColourCase& c : kColours) bytes.push_back(c.fileByte);
    const std::string path = dir.file("colours.raw");
    writeBytes(path, bytes);

    Image image(*screen, path, static_cast<int>(bytes.size()), 1);
    EXPECT_EQ(image.loadError, "");
    // Asserted rather than expected, so the loop below never indexes past a short pixel vector.
    ASSERT_EQ(image.pixels.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(image.pixels[i], kColours[i].console) << "file byte " << int(kColours[i].fileByte);
}

// The remap table swaps bits 0 and 2 of each index and leaves bits 1 and 3 alone. So 3 (0011)
// becomes 6 (0110), while 5 (0101) and 13 (1101) map to themselves.
TEST_F(RawFileTest, EveryPictureCarriesTheSwapTable) {
    const auto image = picture(2, 2, solidPattern);
    const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(image->remap)));
}

// Bytes 1 to 6 go through the same swap (1 to 4, 3 to 6, 4 to 1, 6 to 3). The expected pixels keep
// file order, so no row or column is reordered on load.
TEST_F(RawFileTest, PixelsAreRowMajorFromTheTopLeft) {
    // 3 wide, 2 high: the second byte is row 0 column 1, the fourth row 1 column 0.
    const std::string path = dir.file("order.raw");
    writeBytes(path, {1, 2, 3, 4, 5, 6});
    Image image(*screen, path, 3, 2);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The picture keeps a pointer to the screen it was built with.
    EXPECT_EQ(image.screen, screen.get());
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{4, 2, 6, 1, 5, 3}));
}

// What each load case puts at its path: nothing, an empty folder, or a file of fileSize bytes.
enum class Fixture { Missing, Directory, Bytes };

struct LoadCase {
    const char* name;
    Fixture fixture;
    size_t fileSize;  // bytes written, each 0x09 (file red+intensity, console 12)
    int width, height;
    bool ok;
    // Expected text after "<path>: "; empty when the load succeeds.
    const char* message;
};

// The expected size is width times height, one byte a cell: 80 by 50 needs 4000 and 8 by 6 needs
// 48. A longer file still loads, as in the 5000-byte case. A picture 800 wide is accepted when the
// file holds exactly 800 * 50 = 40000 bytes.
const LoadCase kLoads[] = {
    {"missing", Fixture::Missing, 0, 80, 50, false, "cannot be opened: No such file or directory"},
    {"directory", Fixture::Directory, 0, 80, 50, false, "is a folder, not a picture file"},
    {"empty", Fixture::Bytes, 0, 80, 50, false, "expected 4000 bytes, found 0"},
    {"short", Fixture::Bytes, 120, 80, 80, false, "expected 6400 bytes, found 120"},
    {"one byte short", Fixture::Bytes, 47, 8, 6, false, "expected 48 bytes, found 47"},
    {"exact", Fixture::Bytes, 48, 8, 6, true, ""},
    {"long", Fixture::Bytes, 5000, 8, 6, true, ""},
    {"strip", Fixture::Bytes, 40000, 800, 50, true, ""},
};

// Every case, good or bad, must leave exactly width * height pixels. Failed loads leave all of
// them 0. Good ones leave all of them 12, because file byte 0x09 has bits 3 and 0 set and the swap
// moves bit 0 to bit 2. The error is the path, a colon and the case's message.
TEST_F(RawFileTest, LoadFaultsAreReportedAndLeaveABlackPicture) {
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.name);
        // A distinct name per case keeps one case's file or folder from being seen by another.
        const std::string path = dir.file(std::string("case-") + c.name + ".raw");
        if (c.fixture == Fixture::Directory) std::filesystem::create_directory(path);
        if (c.fixture == Fixture::Bytes) writeBytes(path, std::vector<uint8_t>(c.fileSize, 0x09));

        Image image(*screen, path, c.width, c.height);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(c.width) * c.height);
        const uint8_t pixel = c.ok ? 12 : 0;
        EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [&](uint8_t p) { return p == pixel; }));
        EXPECT_EQ(image.loadError, c.ok ? std::string() : path + ": " + c.message);
    }
}

// readRawFile fills a caller's buffer and returns success. It keeps the file's low four bits but
// leaves the colour swap to the caller, so 0x13 gives 3, not 6.
TEST_F(RawFileTest, ReadRawFileReportsSuccess) {
    const std::string good = dir.file("good.raw");
    writeBytes(good, {0x13, 0x02, 0xFF, 0x40});
    uint8_t out[4] = {9, 9, 9, 9};
    std::string error;
    EXPECT_TRUE(readRawFile(good, 2, 2, out, error));
    EXPECT_EQ(error, "");
    // Low four bits, still in the file's colour order.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{3, 2, 15, 0}));

    // Asking for 3 by 2 from a 4-byte file fails. The whole 6-byte buffer, prefilled with 9, comes
    // back 0, including the four bytes the file could have filled.
    uint8_t tooMany[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(readRawFile(good, 3, 2, tooMany, error));
    EXPECT_EQ(error, good + ": expected 6 bytes, found 4");
    EXPECT_EQ(std::vector<uint8_t>(tooMany, tooMany + 6), std::vector<uint8_t>(6, 0));
}

// Which failure the user is told first is the show's choice; each picture keeps its own.
TEST_F(RawFileTest, EachPictureKeepsItsOwnFailureUntilAGoodLoad) {
    const std::string missing = dir.file("nothere.raw");
    const std::string shortFile = dir.file("short.raw");
    const std::string good = dir.file("good.raw");
    writeBytes(shortFile, std::vector<uint8_t>(10, 1));
    writeBytes(good, std::vector<uint8_t>(48, 1));

    // Four pictures from three files, each keeping its own loadError, so the failures of b and c
    // leave a and d clean.
    Image a(*screen, good, 8, 6);
    Image b(*screen, missing, 8, 6);
    Image c(*screen, shortFile, 8, 6);
    Image d(*screen, good, 8, 6);
    EXPECT_EQ(a.loadError, "");
    EXPECT_EQ(b.loadError, missing + ": cannot be opened: No such file or directory");
    EXPECT_EQ(c.loadError, shortFile + ": expected 48 bytes, found 10");
    EXPECT_EQ(d.loadError, "");

    // load() on an existing picture replaces its error: a good file clears b's, and a short one
    // gives a a new one.
    b.load(*screen, good, 8, 6);
    EXPECT_EQ(b.loadError, "");
    a.load(*screen, shortFile, 8, 6);
    EXPECT_EQ(a.loadError, shortFile + ": expected 48 bytes, found 10");
}

// 65536 bytes is 256 rows of 256. The value i * 7 + i / 256, cut to a byte, shifts the pattern
// from row to row. Each texel must be the swapped low four bits of its byte.
TEST_F(RawFileTest, TextureLoadsAs256By256WithTheSwap) {
    std::vector<uint8_t> bytes(65536);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const std::string path = dir.file("texture.raw");
    writeBytes(path, bytes);

    auto zoomer = std::make_unique<Rotozoomer>(*screen, path);
    EXPECT_EQ(zoomer->loadError, "");
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(zoomer->texture[i], kRawToConsole[bytes[i] & 15]) << i;
}

// A file one row short, 256 * 255 = 65280 bytes, is refused like a missing one. Its bytes are
// 0x0F, which would give 15, so an all-zero texture shows that nothing from the file was kept.
TEST_F(RawFileTest, TextureFaultsAreReportedAndLeaveABlackTexture) {
    const struct {
        const char* name;
        bool exists;
        size_t size;
        const char* message;
    } cases[] = {
        {"missing", false, 0, "cannot be opened: No such file or directory"},
        {"short", true, 256 * 255, "expected 65536 bytes, found 65280"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string("tex-") + c.name + ".raw");
        if (c.exists) writeBytes(path, std::vector<uint8_t>(c.size, 0x0F));
        auto zoomer = std::make_unique<Rotozoomer>(*screen, path);
        EXPECT_EQ(zoomer->loadError, path + ": " + c.message);
        EXPECT_TRUE(
            std::all_of(std::begin(zoomer->texture), std::end(zoomer->texture), [](uint8_t t) { return t == 0; }));
    }
}

// Loads on a thread of its own. When that has not come back after a generous bound, a loader
// stuck opening the FIFO is given a writer (which lets its open and read return), and false
// says it hung: the test fails instead of hanging.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& load) {
    // Runs load on another thread and waits up to 60 seconds for it.
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    // A write-only, non-blocking open of a FIFO fails at once when no reader has it open. So this
    // only succeeds, and only releases anything, when the loader is stuck opening it; closing at
    // once then gives the reader end of file.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    // Waits for the load to end before returning, since the lambda writes to the caller's locals
    // by reference.
    done.wait();
    return false;
}

// A FIFO, a character device and a folder must each be refused by file type. Each must give false,
// a message naming the type, and all 48 pixels, prefilled with 7, set to 0. loaded starts true so
// that a false result really comes from the call.
TEST_F(RawFileTest, FilesThatAreNotPlainFilesAreRefusedAtOnce) {
    const std::string fifo = dir.file("fifo.raw");
    // Mode 0600 makes the FIFO readable and writable by the test's user only.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.raw");
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {fifo, "is a FIFO, not a picture file"},
        {"/dev/null", "is a character device, not a picture file"},
        {folder, "is a folder, not a picture file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> pixels(8 * 6, 7);
        bool loaded = true;
        std::string error;
        ASSERT_TRUE(returnsWithoutAWriter(fifo, [&] { loaded = readRawFile(c.path, 8, 6, pixels.data(), error); }))
            << "the load waited for a writer";
        EXPECT_FALSE(loaded);
        EXPECT_EQ(error, c.path + ": " + c.message);
        EXPECT_EQ(pixels, std::vector<uint8_t>(8 * 6, 0));
    }
    // A texture is read the same way.
    std::unique_ptr<Rotozoomer> zoomer;
    // Given the FIFO, the Rotozoomer must not block either, and it reports the same message.
    ASSERT_TRUE(returnsWithoutAWriter(fifo, [&] { zoomer = std::make_unique<Rotozoomer>(*screen, fifo); }));
    EXPECT_EQ(zoomer->loadError, fifo + ": is a FIFO, not a picture file");
}

}  // namespace
