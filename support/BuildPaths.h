// The folders a test, benchmark or fuzz program reads: the source tree, the build and the test's own data folder.
// The build includes this header into every source of such a program and generates the definitions
// (cmake/ZubqBuildPaths.cmake).
#pragma once

extern const char ZubqSourceDirText[];
extern const char ZubqBinaryDirText[];
extern const char ZubqTestDataDirText[];

// The source tree, without a trailing separator.
#define ZUBQ_SOURCE_DIR ZubqSourceDirText
// The build folder, without a trailing separator.
#define ZUBQ_BINARY_DIR ZubqBinaryDirText
// A test's own data folder (tests/<folder>); empty for benchmarks and fuzz targets.
#define ZUBQ_TEST_DATA_DIR ZubqTestDataDirText
