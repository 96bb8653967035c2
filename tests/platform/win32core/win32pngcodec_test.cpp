// PNG bytes through the Windows Imaging Component: a 24-bit PNG of the
// image's size whose pixels, read back by the system's decoder, are the
// image's exact pixels.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include "platform/pngcodec.h"
#include "preview/image.h"

namespace rb::platform {
namespace {

std::uint32_t read_be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24U) | (std::uint32_t{bytes[at + 1]} << 16U) |
           (std::uint32_t{bytes[at + 2]} << 8U) | bytes[at + 3];
}

// Every pixel different from its neighbours in each channel.
preview::Image test_image() {
    preview::Image image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.plot(x, y,
                       {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>(x * 3 + y * 5)});
        }
    }
    return image;
}

// The pixels of png as 0xFFRRGGBB words, through WIC's decoder.
std::vector<std::uint32_t> decode(const std::vector<std::uint8_t>& png, UINT& width, UINT& height) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    EXPECT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_PPV_ARGS(&factory))));
    IWICStream* stream = nullptr;
    factory->CreateStream(&stream);
    stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()));
    IWICBitmapDecoder* decoder = nullptr;
    EXPECT_TRUE(SUCCEEDED(factory->CreateDecoderFromStream(
        stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)));
    IWICBitmapFrameDecode* frame = nullptr;
    decoder->GetFrame(0, &frame);
    frame->GetSize(&width, &height);
    IWICFormatConverter* converter = nullptr;
    factory->CreateFormatConverter(&converter);
    converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                          WICBitmapPaletteTypeCustom);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(words.size() * 4),
                          reinterpret_cast<BYTE*>(words.data()));
    converter->Release();
    frame->Release();
    decoder->Release();
    stream->Release();
    factory->Release();
    CoUninitialize();
    return words;
}

TEST(WicPngCodec, WritesA24BitPngOfTheImagesExactPixels) {
    const preview::Image image = test_image();
    const EncodedPng png = encode_png(image);
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_GT(png.bytes.size(), 33u);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.bytes.begin()));
    EXPECT_EQ(read_be32(png.bytes, 16), 512u);  // IHDR width
    EXPECT_EQ(read_be32(png.bytes, 20), 560u);  // IHDR height
    EXPECT_EQ(png.bytes[24], 8);                // bits per channel
    EXPECT_EQ(png.bytes[25], 2);                // RGB, no alpha
    // The file ends with its IEND chunk: nothing of the stream's spare room.
    const std::vector<std::uint8_t> iend = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.bytes.end() - 8));

    UINT width = 0;
    UINT height = 0;
    const std::vector<std::uint32_t> words = decode(png.bytes, width, height);
    ASSERT_EQ(width, 512u);
    ASSERT_EQ(height, 560u);
    EXPECT_TRUE(std::equal(words.begin(), words.end(), image.pixels().begin()));
}

TEST(WicPngCodec, WorksOnAThreadWhoseComIsAlreadyStartedInTheOtherMode) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    const EncodedPng png = encode_png(test_image());
    CoUninitialize();
    EXPECT_TRUE(png.ok) << png.error;
}

}  // namespace
}  // namespace rb::platform
