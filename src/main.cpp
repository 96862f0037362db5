// Process entry of vexaplayerqzv.
#include "app/main_entry.h"

int main(int argc, char** argv) { vexa::main_entry(argc, argv); }
