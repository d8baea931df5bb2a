// A colour image read from a binary PPM file (P6, 8 bits a channel), as pdftoppm writes a printed page.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct TPpmImage {
  int W = 0;
  int H = 0;
  std::vector<unsigned char> Px;  // red, green, blue per pixel, row by row
  // False when the file cannot be read whole.
  bool Load(const std::string& File) {
    FILE* F = fopen(File.c_str(), "rb");
    if (F == nullptr) {
      return false;
    }
    int Max = 0;
    const bool Ok = fscanf(F, "P6 %d %d %d", &W, &H, &Max) == 3 && W >= 0 && H >= 0;
    fgetc(F);
    Px.resize(Ok ? static_cast<std::size_t>(W) * static_cast<std::size_t>(H) * 3 : 0);
    const bool Read = Ok && fread(Px.data(), 1, Px.size(), F) == Px.size();
    fclose(F);
    return Read;
  }
  // The pixel's three channels.
  const unsigned char* At(int X, int Y) const {
    return &Px[(static_cast<std::size_t>(Y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(X)) * 3];
  }
};
