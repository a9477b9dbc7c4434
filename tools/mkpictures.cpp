// mkpictures: renders the setup program's pictures from the text sources in
// res/pictures into the three files the resource script embeds:
//   drives.bmp  the directory tree's five 16x15 pictures side by side (80x15)
//   side.bmp    the 117x240 picture at the left of every wizard page, BI_RLE4-compressed
//   setup.ico   the program's icon, a 32x32 and a 16x16 image
// All three are 16-colour (4 bits per pixel) and byte-identical on every run.
//
// Usage: mkpictures <srcdir> <outdir>
// The source formats are described in res/pictures/README.md.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColours = 16;

struct Rgb {
    int red, green, blue;
};

// The legend: one character per palette entry, in palette order.
struct Palette {
    std::array<char, kColours> chars{};
    std::array<Rgb, kColours> colours{};
    int transparent = -1;  // index of magenta, the colour that means "see-through"

    int IndexOf(char c) const
    {
        for (int i = 0; i < kColours; ++i)
            if (chars[i] == c) return i;
        return -1;
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indices, top row first

    Image() = default;
    Image(int w, int h, int fill) : width(w), height(h), pixels(size_t(w) * h, uint8_t(fill)) {}
    uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void Set(int x, int y, int index)
    {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = uint8_t(index);
    }
};

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "mkpictures: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

std::string Location(const std::string& path, int line) { return path + ":" + std::to_string(line); }

// Lines of a source file with their numbers; '#' lines and blank lines are left out,
// and trailing white space (including a CR of a DOS line end) is cut.
struct SourceLine {
    int number;
    std::string text;
};

std::vector<SourceLine> ReadSourceLines(const std::string& path)
{
    std::ifstream in(path);
    if (!in) Fail(path, "cannot open");
    std::vector<SourceLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        lines.push_back({number, text});
    }
    return lines;
}

// palette.txt: sixteen lines "<char> <red> <green> <blue> [name]" in palette order.
Palette ReadPalette(const std::string& path)
{
    Palette palette;
    std::vector<SourceLine> lines = ReadSourceLines(path);
    if (lines.size() != kColours) Fail(path, "needs exactly 16 colour lines");
    for (int i = 0; i < kColours; ++i) {
        std::istringstream fields(lines[i].text);
        std::string symbol;
        Rgb rgb{};
        if (!(fields >> symbol >> rgb.red >> rgb.green >> rgb.blue) || symbol.size() != 1)
            Fail(Location(path, lines[i].number), "expected <char> <red> <green> <blue>");
        for (int component : {rgb.red, rgb.green, rgb.blue})
            if (component < 0 || component > 255) Fail(Location(path, lines[i].number), "component out of 0..255");
        if (palette.IndexOf(symbol[0]) >= 0) Fail(Location(path, lines[i].number), "character used twice");
        palette.chars[i] = symbol[0];
        palette.colours[i] = rgb;
        if (rgb.red == 255 && rgb.green == 0 && rgb.blue == 255) palette.transparent = i;
    }
    if (palette.transparent < 0) Fail(path, "the palette must hold magenta (255 0 255)");
    return palette;
}

// Pixel art: every remaining line is one row, one legend character per pixel.
Image ReadPixelArt(const std::string& path, const Palette& palette)
{
    std::vector<SourceLine> lines = ReadSourceLines(path);
    if (lines.empty()) Fail(path, "no pixel rows");
    Image image(int(lines[0].text.size()), int(lines.size()), 0);
    for (int y = 0; y < image.height; ++y) {
        const SourceLine& row = lines[y];
        if (int(row.text.size()) != image.width)
            Fail(Location(path, row.number), "row is " + std::to_string(row.text.size()) + " pixels wide, expected " +
                                                 std::to_string(image.width));
        for (int x = 0; x < image.width; ++x) {
            int index = palette.IndexOf(row.text[x]);
            if (index < 0) Fail(Location(path, row.number), std::string("unknown colour character '") + row.text[x] + "'");
            image.Set(x, y, index);
        }
    }
    return image;
}

void RequireSize(const Image& image, int width, int height, const std::string& path)
{
    if (image.width != width || image.height != height)
        Fail(path, "is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", must be " +
                       std::to_string(width) + "x" + std::to_string(height));
}

// ---- Scene rendering (side picture) ----

// Ordered-dither thresholds, 0 to 15, repeating every 2 pixels across and 8 down. Every row
// of a vertical gradient is then one colour or the two alternating, which BI_RLE4 stores as
// one run: a wider matrix makes rows that need the absolute form, over twice the bytes. The
// rows take their dots in a spread order, half of them on one phase, then the other.
constexpr int kDitherRowOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kDitherLevels = 16;

int DitherThreshold(int x, int y)
{
    int row = ((y % 8) + 8) % 8, phase = (((x + y) % 2) + 2) % 2;
    return kDitherRowOrder[row] + 8 * phase;
}

class SceneRenderer {
public:
    SceneRenderer(const std::string& path, const std::string& srcdir, const Palette& palette)
        : m_path(path), m_srcdir(srcdir), m_palette(palette)
    {
    }

    Image Render()
    {
        for (const SourceLine& line : ReadSourceLines(m_path)) {
            m_line = line.number;
            std::istringstream fields(line.text);
            std::string command;
            fields >> command;
            if (command != "size" && m_canvas.width == 0) Fail(Here(), "the first command must be 'size'");
            RunCommand(command, fields);
            std::string extra;
            if (fields >> extra) Fail(Here(), "unexpected '" + extra + "'");
        }
        if (m_canvas.width == 0) Fail(m_path, "empty scene");
        return m_canvas;
    }

private:
    void RunCommand(const std::string& command, std::istringstream& fields)
    {
        if (command == "size") {
            int w = Int(fields), h = Int(fields);
            if (w <= 0 || h <= 0 || w > 4096 || h > 4096) Fail(Here(), "bad size");
            m_canvas = Image(w, h, 0);
        } else if (command == "rect") {
            int x = Int(fields), y = Int(fields), w = Int(fields), h = Int(fields), c = Colour(fields);
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) m_canvas.Set(i, j, c);
        } else if (command == "gradient") {
            Gradient(fields);
        } else if (command == "ellipse") {
            int cx = Int(fields), cy = Int(fields), rx = Int(fields), ry = Int(fields), c = Colour(fields);
            Ellipse(cx, cy, rx, ry, c);
        } else if (command == "line") {
            int x0 = Int(fields), y0 = Int(fields), x1 = Int(fields), y1 = Int(fields), c = Colour(fields);
            Line(x0, y0, x1, y1, c);
        } else if (command == "sprite") {
            std::string file;
            if (!(fields >> file)) Fail(Here(), "sprite needs a file name");
            int x = Int(fields), y = Int(fields);
            Sprite(ReadPixelArt(m_srcdir + "/" + file, m_palette), x, y);
        } else {
            Fail(Here(), "unknown command '" + command + "'");
        }
    }

    // gradient x y w h <from> <to> down|across: <from> blends into <to> with an ordered dither.
    void Gradient(std::istringstream& fields)
    {
        int x = Int(fields), y = Int(fields), w = Int(fields), h = Int(fields);
        int from = Colour(fields), to = Colour(fields);
        std::string direction;
        fields >> direction;
        if (direction != "down" && direction != "across") Fail(Here(), "gradient direction must be 'down' or 'across'");
        if (w <= 0 || h <= 0) Fail(Here(), "empty gradient");
        bool down = direction == "down";
        int length = down ? h : w;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                int along = down ? j - y : i - x;
                // Share of <to> at the middle of this pixel, in sixteenths.
                int level = (2 * along + 1) * kDitherLevels / (2 * length);
                bool useTo = DitherThreshold(i, j) < level;
                m_canvas.Set(i, j, useTo ? to : from);
            }
    }

    void Ellipse(int cx, int cy, int rx, int ry, int c)
    {
        if (rx <= 0 || ry <= 0) Fail(Here(), "ellipse radii must be positive");
        // Pixel centres inside (dx/rx)^2 + (dy/ry)^2 <= 1, in integers.
        long long rx2 = 1LL * rx * rx, ry2 = 1LL * ry * ry;
        for (int dy = -ry; dy <= ry; ++dy)
            for (int dx = -rx; dx <= rx; ++dx)
                if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) m_canvas.Set(cx + dx, cy + dy, c);
    }

    void Line(int x0, int y0, int x1, int y1, int c)
    {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            m_canvas.Set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int twice = 2 * error;
            if (twice >= dy) error += dy, x0 += sx;
            if (twice <= dx) error += dx, y0 += sy;
        }
    }

    // Magenta pixels of a sprite let the scene show through.
    void Sprite(const Image& sprite, int x, int y)
    {
        for (int j = 0; j < sprite.height; ++j)
            for (int i = 0; i < sprite.width; ++i)
                if (sprite.At(i, j) != m_palette.transparent) m_canvas.Set(x + i, y + j, sprite.At(i, j));
    }

    int Int(std::istringstream& fields)
    {
        int value;
        if (!(fields >> value)) Fail(Here(), "expected a number");
        return value;
    }

    int Colour(std::istringstream& fields)
    {
        std::string symbol;
        if (!(fields >> symbol) || symbol.size() != 1 || m_palette.IndexOf(symbol[0]) < 0)
            Fail(Here(), "expected a colour character of the palette");
        return m_palette.IndexOf(symbol[0]);
    }

    std::string Here() const { return Location(m_path, m_line); }

    std::string m_path, m_srcdir;
    const Palette& m_palette;
    Image m_canvas;
    int m_line = 0;
};

// ---- Writers ----

class ByteWriter {
public:
    void U8(unsigned v) { m_bytes.push_back(uint8_t(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    void SaveAs(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
        if (!out) Fail(path, "cannot write");
    }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteSize = kColours * 4;

uint32_t RowBytes(int width, int bitsPerPixel) { return uint32_t((width * bitsPerPixel + 31) / 32 * 4); }

enum Compression : uint32_t { kUncompressed = 0 /* BI_RGB */, kRunLength4 = 2 /* BI_RLE4 */ };

// BITMAPINFOHEADER; an icon image states twice its height (colour bits, then mask).
void WriteInfoHeader(ByteWriter& out, int width, int headerHeight, uint32_t imageBytes,
                     Compression compression = kUncompressed)
{
    out.U32(kInfoHeaderSize);
    out.U32(uint32_t(width));
    out.U32(uint32_t(headerHeight));
    out.U16(1);           // planes
    out.U16(4);           // bits per pixel
    out.U32(compression);
    out.U32(imageBytes);
    out.U32(0);           // pixels per metre, x
    out.U32(0);           // pixels per metre, y
    out.U32(kColours);    // colours used
    out.U32(0);           // colours important: all
}

void WritePalette(ByteWriter& out, const Palette& palette)
{
    for (const Rgb& rgb : palette.colours) {  // RGBQUAD: blue, green, red, reserved
        out.U8(unsigned(rgb.blue));
        out.U8(unsigned(rgb.green));
        out.U8(unsigned(rgb.red));
        out.U8(0);
    }
}

// 4-bit pixel rows, bottom row first, first pixel in the high nibble. With
// see-through pixels mapped to index 0, as an icon's colour bits want them.
void WritePixels(ByteWriter& out, const Image& image, int seeThrough)
{
    uint32_t rowBytes = RowBytes(image.width, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            unsigned index = image.At(x, y);
            if (int(index) == seeThrough) index = 0;
            row[x / 2] |= uint8_t(x % 2 == 0 ? index << 4 : index);
        }
        for (uint8_t b : row) out.U8(b);
    }
}

// ---- BI_RLE4 ----
// A row is a sequence of pieces: an encoded run (count, then a byte whose two nibbles the
// pixels take in turn, so a two-colour dither is one run) or an absolute run (0, count, the
// pixels two to a byte, padded to a 16-bit boundary). Each row ends with end-of-line, the
// bitmap with end-of-bitmap.

constexpr int kMaxRunPixels = 255;
constexpr int kMinAbsolutePixels = 3;  // counts 0..2 after a 0 byte are the escapes

constexpr int kEncodedRunBytes = 2;
int AbsoluteRunBytes(int pixels) { return 2 + (pixels + 3) / 4 * 2; }

// Pixels from <start> that repeat the pair of colours at <start> and <start> + 1.
int PairRunLength(const std::vector<uint8_t>& row, int start)
{
    int length = 1;
    while (start + length < int(row.size()) && length < kMaxRunPixels &&
           (length < 2 || row[start + length] == row[start + length - 2]))
        ++length;
    return length;
}

struct Piece {
    bool absolute;
    int pixels;
};

// The shortest split of a row into pieces: for each position, the fewest bytes that
// encode the rest of the row. Ties go to the longest encoded run, so the result is fixed.
std::vector<Piece> ShortestPieces(const std::vector<uint8_t>& row)
{
    int width = int(row.size());
    std::vector<int> bytes(static_cast<size_t>(width) + 1, 0);
    std::vector<Piece> best(static_cast<size_t>(width));
    for (int x = width - 1; x >= 0; --x) {
        bytes[x] = -1;
        auto consider = [&](bool absolute, int pixels, int cost) {
            int total = cost + bytes[x + pixels];
            if (bytes[x] < 0 || total < bytes[x]) bytes[x] = total, best[x] = {absolute, pixels};
        };
        for (int pixels = PairRunLength(row, x); pixels >= 1; --pixels) consider(false, pixels, kEncodedRunBytes);
        for (int pixels = kMinAbsolutePixels; pixels <= kMaxRunPixels && x + pixels <= width; ++pixels)
            consider(true, pixels, AbsoluteRunBytes(pixels));
    }
    std::vector<Piece> pieces;
    for (int x = 0; x < width; x += best[x].pixels) pieces.push_back(best[x]);
    return pieces;
}

void WriteRunLengthRow(ByteWriter& out, const std::vector<uint8_t>& row)
{
    int x = 0;
    for (const Piece& piece : ShortestPieces(row)) {
        if (piece.absolute) {
            out.U8(0);
            out.U8(unsigned(piece.pixels));
            int bytes = AbsoluteRunBytes(piece.pixels) - 2;
            for (int i = 0; i < bytes; ++i) {
                int first = 2 * i, second = 2 * i + 1;
                unsigned high = first < piece.pixels ? row[x + first] : 0;
                unsigned low = second < piece.pixels ? row[x + second] : 0;
                out.U8(high << 4 | low);
            }
        } else {
            out.U8(unsigned(piece.pixels));
            out.U8(unsigned(row[x]) << 4 | (piece.pixels > 1 ? row[x + 1] : row[x]));
        }
        x += piece.pixels;
    }
    out.U16(0x0000);  // end of line
}

// The pixels as BI_RLE4, bottom row first (a compressed DIB cannot be top-down).
std::vector<uint8_t> RunLengthPixels(const Image& image)
{
    ByteWriter out;
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(image.pixels.begin() + ptrdiff_t(y) * image.width,
                                 image.pixels.begin() + ptrdiff_t(y + 1) * image.width);
        WriteRunLengthRow(out, row);
    }
    out.U8(0), out.U8(1);  // end of bitmap
    return out.Bytes();
}

// 1-bit AND mask, bottom row first: 1 where the screen shows through.
void WriteMask(ByteWriter& out, const Image& image, int seeThrough)
{
    uint32_t rowBytes = RowBytes(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == seeThrough) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        for (uint8_t b : row) out.U8(b);
    }
}

void WriteBmp(const std::string& path, const Image& image, const Palette& palette, Compression compression)
{
    ByteWriter pixels;
    if (compression == kRunLength4)
        for (uint8_t b : RunLengthPixels(image)) pixels.U8(b);
    else
        WritePixels(pixels, image, -1);
    uint32_t imageBytes = uint32_t(pixels.Bytes().size());
    uint32_t bitsOffset = 14 + kInfoHeaderSize + kPaletteSize;
    ByteWriter out;
    out.U16(0x4D42);  // "BM"
    out.U32(bitsOffset + imageBytes);
    out.U32(0);       // reserved
    out.U32(bitsOffset);
    WriteInfoHeader(out, image.width, image.height, imageBytes, compression);
    WritePalette(out, palette);
    for (uint8_t b : pixels.Bytes()) out.U8(b);
    out.SaveAs(path);
}

// An .ico file: directory of 16-byte entries, then each image as a DIB with its mask.
void WriteIco(const std::string& path, const std::vector<Image>& images, const Palette& palette)
{
    ByteWriter out;
    out.U16(0);  // reserved
    out.U16(1);  // type: icon
    out.U16(unsigned(images.size()));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (const Image& image : images) {
        uint32_t bytes = kInfoHeaderSize + kPaletteSize +
                         (RowBytes(image.width, 4) + RowBytes(image.width, 1)) * uint32_t(image.height);
        out.U8(unsigned(image.width));
        out.U8(unsigned(image.height));
        out.U8(kColours);
        out.U8(0);   // reserved
        out.U16(1);  // planes
        out.U16(4);  // bits per pixel
        out.U32(bytes);
        out.U32(offset);
        offset += bytes;
    }
    for (const Image& image : images) {
        uint32_t bitsBytes = (RowBytes(image.width, 4) + RowBytes(image.width, 1)) * uint32_t(image.height);
        WriteInfoHeader(out, image.width, 2 * image.height, bitsBytes);
        WritePalette(out, palette);
        WritePixels(out, image, palette.transparent);
        WriteMask(out, image, palette.transparent);
    }
    out.SaveAs(path);
}

// ---- The three pictures ----

constexpr int kTreeImageWidth = 16, kTreeImageHeight = 15;
// Image list order, as the directory tree indexes it.
const char* const kTreeImageFiles[] = {"drive-fixed.pix", "drive-removable.pix", "drive-cdrom.pix",
                                       "folder-closed.pix", "folder-open.pix"};

Image BuildTreeStrip(const std::string& srcdir, const Palette& palette)
{
    constexpr int count = int(sizeof kTreeImageFiles / sizeof kTreeImageFiles[0]);
    Image strip(kTreeImageWidth * count, kTreeImageHeight, palette.transparent);
    for (int n = 0; n < count; ++n) {
        std::string path = srcdir + "/" + kTreeImageFiles[n];
        Image image = ReadPixelArt(path, palette);
        RequireSize(image, kTreeImageWidth, kTreeImageHeight, path);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) strip.Set(n * kTreeImageWidth + x, y, image.At(x, y));
    }
    return strip;
}

Image BuildSidePicture(const std::string& srcdir, const Palette& palette)
{
    std::string path = srcdir + "/side.scene";
    Image picture = SceneRenderer(path, srcdir, palette).Render();
    RequireSize(picture, 117, 240, path);
    return picture;
}

std::vector<Image> BuildIconImages(const std::string& srcdir, const Palette& palette)
{
    std::vector<Image> images;
    for (int size : {32, 16}) {
        std::string path = srcdir + "/icon-" + std::to_string(size) + ".pix";
        images.push_back(ReadPixelArt(path, palette));
        RequireSize(images.back(), size, size, path);
    }
    return images;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkpictures <srcdir> <outdir>\n");
        return 2;
    }
    std::string srcdir = argv[1], outdir = argv[2];
    Palette palette = ReadPalette(srcdir + "/palette.txt");
    // Read everything before writing anything, so a faulty source leaves no partial output.
    Image strip = BuildTreeStrip(srcdir, palette);
    Image side = BuildSidePicture(srcdir, palette);
    std::vector<Image> icon = BuildIconImages(srcdir, palette);
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (error) Fail(outdir, error.message());
    WriteBmp(outdir + "/drives.bmp", strip, palette, kUncompressed);
    // The side picture is runs and two-colour dithers, which BI_RLE4 stores in a fraction.
    WriteBmp(outdir + "/side.bmp", side, palette, kRunLength4);
    WriteIco(outdir + "/setup.ico", icon, palette);
    return 0;
}
