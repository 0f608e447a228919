// The picture a share writes, read back from disk: 24-bit RGB at the screen's
// size, the frame with the share panel on it, and replaced by the next share.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "art/app_pictures.h"
#include "backends/headless/headless_backend.h"
#include "backends/render/scene_renderer.h"
#include "screens/look.h"
#include "screens/screens.h"
#include "sharing/share_app.h"


namespace tw {
namespace {

// Taps the main menu's share button and reads the PNG it writes back from the cache folder. The
// rasteriser given to the backend supplies the pixels, readPicture decodes them and Picture looks
// one up by fractions of its size. A second share at another display size shows that the same file
// is replaced. findNamed searches depth first and includes inactive objects, so the panel can be
// found before it is shown.
Object* findNamed(Object& from, const std::string& name) {
    if (from.name() == name) return &from;
    for (auto& c : from.children())
        if (Object* hit = findNamed(*c, name)) return hit;
    return nullptr;
}

struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> rgb;
    // Fractions must stay below 1 and the data must have three channels. In a 540x960 picture,
    // (0.5, 0.66) is column 270 of row 633, so the byte index is (633 * 540 + 270) * 3 = 1026270.
    const std::uint8_t* at(float fx, float fy) const {
        return &rgb[(std::size_t(fy * height) * width + std::size_t(fx * width)) * 3];
    }
};

Picture readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    Picture p;
    // Asking for 0 channels keeps the file's own count, so an alpha channel would show up as 4. If
    // decoding fails, rgb stays empty.
    unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &p.width, &p.height, &p.channels, 0);
    if (data) p.rgb.assign(data, data + std::size_t(p.width) * p.height * p.channels);
    stbi_image_free(data);
    return p;
}

TEST(SharePicture, IsTheFrameWithThePanelAndTheNextShareReplacesIt) {
    HeadlessOptions options;
    options.registerScreens = registerAllScreens;
    options.rasteriser = [](Engine& engine, int w, int h, RgbImage& out) {
        return renderSceneToRgb(appPictures(), engine, w, h, out);
    };
    HeadlessBackend app(options);
    app.load("MainMenu");
    app.runFrame(1.0f / 60);
    Object* button = findNamed(app.engine().root(), "ShareButton");
    Object* panel = findNamed(app.engine().root(), "ShareImage");
    ASSERT_TRUE(button && panel);
    const std::string path = (std::filesystem::path(app.files().cacheDir()) / "shared img.png").string();

    auto share = [&] {
        app.tap(*button);
        for (int i = 0; i < 30; ++i) app.runFrame(1.0f / 60);
        EXPECT_TRUE(panel->activeSelf());
        return readPicture(path);
    };
    Picture first = share();
    ASSERT_EQ(first.channels, 3) << "24-bit RGB, no alpha";
    EXPECT_EQ(first.width, 540);
    EXPECT_EQ(first.height, 960);
    // The panel's amber card, in its bottom strip that carries no text.
    const std::uint8_t* card = first.at(0.5f, 0.66f);
    EXPECT_NEAR(card[0], look::kAccent.r, 2);
    EXPECT_NEAR(card[1], look::kAccent.g, 2);
    EXPECT_NEAR(card[2], look::kAccent.b, 2);

    // Losing focus closes the panel, so when share() finds it active again, the second tap opened
    // it.
    app.setFocus(false);
    for (int i = 0; i < 10; ++i) app.runFrame(1.0f / 60);
    ASSERT_FALSE(panel->activeSelf());
    // A new size tells the pictures apart: a leftover first file would still read 540x960.
    app.setScreenSize(300, 400);
    Picture second = share();
    EXPECT_EQ(second.width, 300);
    EXPECT_EQ(second.height, 400);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.files().cacheDir()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace tw
