// The host of the test programs' precompiled headers (tests/CMakeLists.txt): nothing else.
