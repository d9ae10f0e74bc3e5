#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/oreisles/common/Commands.h"

namespace {

namespace fs = std::filesystem;

// The program finds content beside itself or in a parent folder, never at a path baked in.
TEST(ContentRoot, NearestContentFolderWithABuildListAboveTheExecutable) {
  const fs::path root = fs::path(::testing::TempDir()) / "ore_content_root";
  fs::remove_all(root);
  fs::create_directories(root / "tree" / "content");
  fs::create_directories(root / "tree" / "build" / "default" / "apps" / "content");  // no build.json
  fs::create_directories(root / "bare" / "bin");
  std::ofstream(root / "tree" / "content" / "build.json") << "{}";
  const std::string exe = (root / "tree" / "build" / "default" / "apps" / "oreisles").string();

  EXPECT_EQ(ore::contentRootNear(exe), (root / "tree" / "content").string());
  std::ofstream(root / "tree" / "build" / "default" / "apps" / "content" / "build.json") << "{}";
  EXPECT_EQ(ore::contentRootNear(exe), (root / "tree" / "build" / "default" / "apps" / "content").string());
  EXPECT_EQ(ore::contentRootNear((root / "bare" / "bin" / "oreisles").string()), "content");
  fs::remove_all(root);
}

// The program of this build finds the source tree's content by itself.
TEST(ContentRoot, ThisBuildsProgramFindsTheTreesContent) {
  EXPECT_EQ(fs::canonical(ore::contentRootNear(ORE_BINARY)), fs::canonical(ORE_CONTENT_DIR));
}

}  // namespace
