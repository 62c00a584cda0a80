/*
 * Checks how a picture is fitted into a window and how a decoded frame is scaled to that fit. The
 * first test is plain arithmetic on fitVideo with sizes and bars. The second fills an FFmpeg frame
 * with one colour, sends it through a CVideoScaler at several window sizes and looks at the
 * geometry and the middle pixel.
 */
#include "tools/video/VideoScaler.h"
#include "tools/video/VideoFit.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

TEST(VideoFit, PicturesKeepTheirAspectWithBarsOnTheLongSide) {
    // Sizes are rounded down and the rest is halved for the bars. For 250x140 and a 4:3 video, 140
    // * 4 / 3 = 186.7 becomes 186 and the left bar is (250 - 186) / 2 = 32. A zero size on either
    // side gives an empty fit.
    const struct {
        int width, height, videoWidth, videoHeight;
        CVideoFit fit;
    } cases[] = {
        // 4:3 pictures.
        {640, 480, 320, 240, {640, 480, 0, 0}},
        {800, 480, 320, 240, {640, 480, 80, 0}},
        {640, 600, 320, 240, {640, 480, 0, 60}},
        {250, 140, 320, 240, {186, 140, 32, 0}},
        // 16:9 pictures.
        {1280, 720, 1920, 1080, {1280, 720, 0, 0}},
        {1024, 768, 1920, 1080, {1024, 576, 0, 96}},
        {1000, 720, 1920, 1080, {1000, 562, 0, 79}},
        {1920, 1200, 1280, 720, {1920, 1080, 0, 60}},
        {1600, 720, 1280, 720, {1280, 720, 160, 0}},
        // Nothing to show.
        {0, 0, 320, 240, {0, 0, 0, 0}},
        {640, 0, 320, 240, {0, 0, 0, 0}},
        {640, 480, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const CVideoFit fit = fitVideo(c.width, c.height, c.videoWidth, c.videoHeight);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " for " + std::to_string(c.videoWidth) + "x" +
                                 std::to_string(c.videoHeight);
        EXPECT_EQ(fit.width, c.fit.width) << name;
        EXPECT_EQ(fit.height, c.fit.height) << name;
        EXPECT_EQ(fit.left, c.fit.left) << name;
        EXPECT_EQ(fit.top, c.fit.top) << name;
    }
}

TEST(VideoScaler, ScalesIntoBgrZeroAtTheFittedSize) {
    AVFrame* frame = av_frame_alloc();
    frame->width = 64;
    frame->height = 36;
    frame->format = AV_PIX_FMT_RGB24;
    // Width, height and format must be set before this call, which works out the buffer from them;
    // 0 lets FFmpeg choose the alignment.
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            // Rows are linesize apart, which can be more than 64 * 3 bytes because of that
            // alignment.
            std::uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * 3;
            p[0] = 200; // R
            p[1] = 60;  // G
            p[2] = 40;  // B
        }
    // One scaler serves all cases, so it has to cope with the output size changing between calls.
    CVideoScaler scaler;
    const struct {
        int width, height;
        bool shown;
        CVideoFit fit;
    } cases[] = {{128, 72, true, {128, 72, 0, 0}},
                 {200, 72, true, {128, 72, 36, 0}},
                 {64, 100, true, {64, 36, 0, 32}},
                 {0, 0, false, {}}};
    for (const auto& c : cases) {
        CVideoPicture picture;
        ASSERT_EQ(scaler.scale(*frame, c.width, c.height, picture), c.shown) << c.width;
        // No picture was made for an empty window, so there are no pixels to look at.
        if (!c.shown)
            continue;
        EXPECT_EQ(picture.width, c.fit.width);
        EXPECT_EQ(picture.height, c.fit.height);
        EXPECT_EQ(picture.left, c.fit.left);
        EXPECT_EQ(picture.top, c.fit.top);
        EXPECT_EQ(picture.windowWidth, c.width);
        // Four bytes a pixel with no padding between rows, and the bars are not part of the
        // buffer.
        EXPECT_EQ(picture.stride, c.fit.width * 4);
        const std::uint8_t* middle =
            picture.pixels + picture.height / 2 * picture.stride + picture.width / 2 * 4;
        // The source's R, G, B of 200, 60, 40 comes out in the order B, G, R; the 2 allows for
        // rounding in the conversion.
        EXPECT_NEAR(middle[0], 40, 2);
        EXPECT_NEAR(middle[1], 60, 2);
        EXPECT_NEAR(middle[2], 200, 2);
    }
    av_frame_free(&frame);
}
