#include <gtest/gtest.h>

#include "platform/device/Log.hpp"
#include "platform/display/AssetStore.hpp"

using namespace pf;

TEST(AssetStore, PrefixListsAreInNameOrderIgnoringCase) {
    AssetStore store;
    auto data = TextureData::blank(4, 4);
    for (const char* n : {"Frame-10", "frame-02", "Frame-01", "Heart", "Frame-2b"}) {
        auto t = std::make_shared<Texture>(data);
        t->setName(n);
        store.addTexture(n, t);
    }
    EXPECT_EQ(store.getTextureNames("Frame-"),
              (std::vector<std::string>{"Frame-01", "Frame-10", "Frame-2b"}));
    EXPECT_EQ(store.getTextures("Frame-").size(), 3u);
    EXPECT_TRUE(store.getTextures("Nope").empty());
    EXPECT_EQ(store.getTexture("Missing"), nullptr);
    EXPECT_NE(store.getTexture("Heart"), nullptr);
}

TEST(AssetStore, AtlasRegionsBecomeNamedPicturesAtTheAtlasScale) {
    AssetStore store;
    auto data = TextureData::blank(30, 20);
    ASSERT_TRUE(
        store.addAtlas(R"({"image":"a.png","scale":1.5,"regions":{"A":{"x":0,"y":0,"w":15,"h":15},
                                   "B":{"x":15,"y":0,"w":15,"h":20}}})",
                       data, "atlas.json"));
    auto a = store.getTexture("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->width(), 10);
    EXPECT_EQ(a->name(), "A");
    // A region outside its picture, or no regions at all, is refused whole and logged.
    Log::setCapture(true);
    EXPECT_FALSE(
        store.addAtlas(R"({"regions":{"C":{"x":20,"y":0,"w":15,"h":15}}})", data, "bad.json"));
    EXPECT_TRUE(Log::contains("bad.json"));
    EXPECT_FALSE(store.addAtlas("not json", data, "broken.json"));
    EXPECT_EQ(store.getTexture("C"), nullptr);
}
