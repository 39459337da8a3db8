/*
 * Compiles only its two includes; main does nothing.
 */
#include "report/header_page.h"
#include "textio/ending/program_end.h"

int main() {}
