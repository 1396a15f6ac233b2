#pragma once
// Shared pieces of the file-layer tests: a fresh real folder per test, the
// log lines the layer writes, and virtual paths as the runtime builds them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "support/log_lines.h"

using test_support::Lines;
using test_support::LogLines;

// The installation folder as the runtime names it, then `name`.
inline std::u16string InstallPath(const std::u16string& name) {
  return std::u16string(kInstallFolderPath, kInstallFolderPathLength) + name;
}

// A fresh folder made the installation folder for one test, removed after it.
class FileFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/cvl-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_folder = name;
    SetInstallFolder(m_folder);
  }
  void TearDown() override {
    SetFileFaultsForTest(FileFaults{});
    SetInstallFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::string Real(const std::string& name) const { return m_folder + "/" + name; }

  std::string m_folder;
  LogLines m_log;
};
