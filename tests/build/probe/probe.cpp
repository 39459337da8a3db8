// The probe project's program: code that the compile rules must let
// through at every optimisation level, warnings being errors. A string
// built from pieces is what g++ 12 reports falsely at -O3 (-Wrestrict).
#include <cstdio>
#include <string>

std::string Field(int k) { return "," + std::to_string(k) + ","; }

int main(int argc, char**) {
  std::puts(Field(argc).c_str());
  return 0;
}
