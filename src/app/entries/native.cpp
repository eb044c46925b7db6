// The native program's entry, on Linux and the other POSIX systems.
#include "app/app.h"

int main(int argc, char** argv) { return curveshow::Main(argc, argv); }
