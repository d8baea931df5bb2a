// Linked into the program only in builds with the leak checker: libraries are never unloaded, so that a block a
// library allocated and never freed is still named by its library when the check runs at the end (the block of an
// unloaded library shows only an unknown module, which no rule for other libraries' leaks can match). Every
// library's own clean-up at exit still runs.
extern "C" int dlclose(void* /*Handle*/) { return 0; }
