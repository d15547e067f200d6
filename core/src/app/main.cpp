/*
 * Entry point: hands the whole process over to run, which never returns.
 */
#include "app/run.hpp"

int main() { razide::app::run(); }
