// The simulation pane tests.

#include "../commissioningtestmain.h"

int main(int argc, char** argv) { return commissioningtest::Run(argc, argv, wxT("simulationtest")); }
