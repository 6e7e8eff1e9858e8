// A library for the loader's tests, built beside them as libtksample.so.
extern "C" int tkSampleAnswer() { return 42; }
