/*
 * Passes the arguments straight to kestrova::run, whose result becomes the exit status.
 */
#include "lib/application.hpp"

int main(int argc, char** argv) { return kestrova::run(argc, argv); }
