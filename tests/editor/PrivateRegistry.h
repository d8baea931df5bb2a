// A test program's own registry: a folder named after the program and its process, removed when it ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

struct TPrivateRegistry {
  explicit TPrivateRegistry(const std::string& Prefix) {
    Dir = std::filesystem::temp_directory_path() / (Prefix + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    ::setenv("ZUBQ_REGISTRY_DIR", Dir.c_str(), 1);
  }
  ~TPrivateRegistry() {
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  TPrivateRegistry(const TPrivateRegistry&) = delete;
  TPrivateRegistry& operator=(const TPrivateRegistry&) = delete;
  std::filesystem::path Dir;
};
