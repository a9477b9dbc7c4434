// The side picture is stored BI_RLE4-compressed. The bitmap the program loads, and what a
// bitmap static shows of it, must be exactly the pixels that the stored runs describe.
#include "check.h"
#include "resource.h"
#include <vector>

static const int kWidth = 117, kHeight = 240;

struct Picture
{
    std::vector<COLORREF> pixels;  // top row first
    COLORREF at(int x, int y) const { return pixels[y * kWidth + x]; }
};

// A strict BI_RLE4 reader: every row must be filled exactly and closed by end-of-line, and
// end-of-bitmap must be the last code, so a faulty encoder cannot pass by luck.
class RunLengthReader
{
public:
    RunLengthReader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}

    // Palette indices, bottom row first; empty when the data breaks the rules.
    std::vector<BYTE> read()
    {
        std::vector<BYTE> indices;
        for (int row = 0; row < kHeight; ++row)
            if (!readRow(indices))
                return {};
        if (!(byte() == 0 && byte() == 1 && m_pos == m_size))
            return {};
        return indices;
    }

private:
    bool readRow(std::vector<BYTE>& indices)
    {
        for (int x = 0;;) {
            int count = byte(), second = byte();
            if (m_pos > m_size)
                return false;
            if (count == 0 && second == 0)
                return x == kWidth;  // end of line
            if (count == 0 && second < 3)
                return false;  // end of bitmap or delta: we never write them inside rows
            bool absolute = count == 0;
            int pixels = absolute ? second : count;
            if (x + pixels > kWidth)
                return false;
            int pair = second;
            for (int i = 0; i < pixels; ++i) {
                if (absolute && i % 2 == 0)
                    pair = byte();
                indices.push_back(BYTE(i % 2 == 0 ? pair >> 4 : pair & 0x0F));
            }
            if (absolute && (pixels + 1) / 2 % 2 == 1)
                byte();  // padding to a 16-bit boundary
            x += pixels;
        }
    }

    int byte() { return m_pos < m_size ? m_data[m_pos++] : (++m_pos, -1); }

    const BYTE* m_data;
    DWORD m_size, m_pos = 0;
};

// The picture as the resource bytes describe it, read by the test itself.
static bool decode_resource(Picture& picture)
{
    HRSRC h = FindResourceA(nullptr, MAKEINTRESOURCEA(IDB_SIDE_PICTURE), RT_BITMAP);
    if (!CHECK_NE(h, nullptr))
        return false;
    DWORD cb = SizeofResource(nullptr, h);
    const BITMAPINFO* info = (const BITMAPINFO*)LockResource(LoadResource(nullptr, h));
    const BITMAPINFOHEADER& bih = info->bmiHeader;
    CHECK_EQ(bih.biCompression, (DWORD)BI_RLE4);
    CHECK_EQ(bih.biBitCount, 4);
    CHECK_EQ(bih.biClrUsed, 16u);
    CHECK_EQ(bih.biWidth, kWidth);
    CHECK_EQ(bih.biHeight, kHeight);  // positive: bottom-up
    DWORD header = bih.biSize + 16 * sizeof(RGBQUAD);
    if (!CHECK_EQ(bih.biSizeImage, cb - header))
        return false;
    std::vector<BYTE> indices = RunLengthReader((const BYTE*)info + header, bih.biSizeImage).read();
    if (!CHECK_EQ(indices.size(), size_t(kWidth * kHeight)))
        return false;
    picture.pixels.resize(indices.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const RGBQUAD& c = info->bmiColors[indices[(kHeight - 1 - y) * kWidth + x]];
            picture.pixels[y * kWidth + x] = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    return true;
}

// The first pixel where a 32-bit top-down image differs, or -1.
static int first_difference(const Picture& expected, const DWORD* bgrx, int stride)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            DWORD p = bgrx[y * stride + x];
            if (RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF) != expected.at(x, y))
                return y * kWidth + x;
        }
    return -1;
}

static BITMAPINFO top_down_32bit(int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

static void check_bitmap_pixels_at(check::Site at, HBITMAP hbm, const Picture& expected)
{
    BITMAP bm = {};
    if (!CHECK_AT(hbm && GetObjectA(hbm, sizeof bm, &bm), at) || !CHECK_EQ_AT(bm.bmWidth, kWidth, at) ||
        !CHECK_EQ_AT(bm.bmHeight, kHeight, at))
        return;
    std::vector<DWORD> bits(kWidth * kHeight);
    BITMAPINFO bi = top_down_32bit(kWidth, kHeight);
    HDC hdc = GetDC(nullptr);
    CHECK_EQ_AT(GetDIBits(hdc, hbm, 0, kHeight, bits.data(), &bi, DIB_RGB_COLORS), kHeight, at);
    ReleaseDC(nullptr, hdc);
    CHECK_EQ_AT(first_difference(expected, bits.data(), kWidth), -1, at);
}
#define check_bitmap_pixels(...) check_bitmap_pixels_at(HERE, __VA_ARGS__)

// What the control paints, taken by WM_PRINTCLIENT into a 32-bit DIB section.
static void check_static_paints_at(check::Site at, HWND hStatic, const Picture& expected)
{
    RECT rc;
    GetClientRect(hStatic, &rc);
    if (!CHECK_EQ_AT(rc.right, kWidth, at) || !CHECK_EQ_AT(rc.bottom, kHeight, at))  // a bitmap static takes its size
        return;
    BITMAPINFO bi = top_down_32bit(kWidth, kHeight);
    void* bits = nullptr;
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    HBITMAP hdib = CreateDIBSection(hdcScreen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ old = SelectObject(hdc, hdib);
    SendMessageA(hStatic, WM_PRINTCLIENT, (WPARAM)hdc, PRF_CLIENT);
    GdiFlush();
    CHECK_EQ_AT(first_difference(expected, (const DWORD*)bits, kWidth), -1, at);
    SelectObject(hdc, old);
    DeleteObject(hdib);
    DeleteDC(hdc);
}
#define check_static_paints(...) check_static_paints_at(HERE, __VA_ARGS__)

static void test_loaded_bitmap(const Picture& expected)
{
    HBITMAP hbm = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SIDE_PICTURE), IMAGE_BITMAP,
                                      0, 0, 0);
    check_bitmap_pixels(hbm, expected);
    DeleteObject(hbm);
}

// A bitmap static as the wizard pages have it: text "#120", the bitmap from the module.
static void test_bitmap_static(const Picture& expected)
{
    HWND hParent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    HWND hStatic = CreateWindowExA(0, "Static", "#120", WS_CHILD | WS_VISIBLE | SS_BITMAP, 5, 5, 10, 10, hParent,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    if (CHECK_NE(hStatic, nullptr)) {
        check_bitmap_pixels((HBITMAP)SendMessageA(hStatic, STM_GETIMAGE, IMAGE_BITMAP, 0), expected);
        check_static_paints(hStatic, expected);
    }
    DestroyWindow(hParent);
}

int main()
{
    Picture expected;
    if (decode_resource(expected)) {
        test_loaded_bitmap(expected);
        test_bitmap_static(expected);
    }
    return check_summary();
}
