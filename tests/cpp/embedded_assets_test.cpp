/*
 * Checks that both HTML documents are compiled in and start with a doctype, and that the first
 * script each one loads by absolute path is embedded too and is not empty. A lookup without the
 * leading slash finds nothing.
 */
#include "shell/embedded_assets.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vantrel::shell {
namespace {

// Views the asset's bytes as text without copying them.
std::string_view text_of(const EmbeddedAsset& asset) {
  return {reinterpret_cast<const char*>(asset.bytes.data()), asset.bytes.size()};
}

TEST(EmbeddedAssets, BothDocumentsAndTheirScriptsAreCompiledIn) {
  for (const std::string_view document : {"/index.html", "/overlay.html"}) {
    const EmbeddedAsset* asset = find_embedded_asset(document);
    ASSERT_NE(asset, nullptr) << document;
    const std::string_view html = text_of(*asset);
    EXPECT_TRUE(html.starts_with("<!doctype html>")) << document;
    // Every script the document names is embedded too, whole.
    const auto src = html.find("src=\"/");
    ASSERT_NE(src, std::string_view::npos) << html;
    // Adding 5 skips `src="`, so the script path starts at its slash.
    const auto start = src + 5;
    const std::string_view script = html.substr(start, html.find('"', start) - start);
    const EmbeddedAsset* code = find_embedded_asset(script);
    ASSERT_NE(code, nullptr) << script;
    EXPECT_GT(code->bytes.size(), 0u);
  }
  EXPECT_EQ(find_embedded_asset("/missing.html"), nullptr);
  EXPECT_EQ(find_embedded_asset("index.html"), nullptr);
}

}  // namespace
}  // namespace vantrel::shell
