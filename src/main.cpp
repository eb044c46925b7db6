/*
 * Plain entry point: hands argc and argv to Main and returns its exit status.
 */
#include "app/app.h"

int main(int argc, char** argv) { return curveshow::Main(argc, argv); }
