// Process entry of vexaplayerqzv.
#include "lib/main_entry.h"

int main(int argc, char **argv) { vexa::main_entry(argc, argv); }
