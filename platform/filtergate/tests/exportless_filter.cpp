// A shared library that stands where a filter should be but exports none of its functions.
extern "C" int NotAFilterFunction() {
  return 0;
}
