// A local buffer filled through a libc call whose size the compiler cannot
// prove: the stack protector and the fortified variant both apply.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    char name[32];
    std::strcpy(name, argc > 1 ? argv[1] : "probe");
    std::printf("%s\n", name);
    return 0;
}
