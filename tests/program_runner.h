// Runs of the real executable in a temporary directory of their own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vorndis::testing {

class ProgramRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    directory_ = std::filesystem::temp_directory_path() / ("vorndis-run-" + std::to_string(random()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  void WriteFile(const std::filesystem::path& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories((directory_ / name).parent_path());
    std::ofstream file(directory_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string ReadFile(const std::filesystem::path& name) {
    std::ifstream file(directory_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Runs a shell command in the directory; `{}` in it stands for vorndis,
  // `{vorn}` for vorn. Leaves what it printed in console_; returns its exit
  // status, or -1 when a signal ended it.
  int RunShell(const std::string& command) {
    std::string line = command;
    for (std::size_t at; (at = line.find("{vorn}")) != std::string::npos;) line.replace(at, 6, "'" VORN_EXECUTABLE "'");
    if (const std::size_t at = line.find("{}"); at != std::string::npos)
      line.replace(at, 2, "'" VORNDIS_EXECUTABLE "'");
    console_.clear();
    FILE* pipe = ::popen(("cd '" + directory_.string() + "' && " + line).c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) console_.append(buffer, count);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool ConsoleHas(const std::string& text) const { return console_.find(text) != std::string::npos; }

  std::filesystem::path directory_;
  std::string console_;
};

}  // namespace vorndis::testing
