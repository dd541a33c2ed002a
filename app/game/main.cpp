// The game executable: see src/startup/GameApp.h for its launch options.
#include "src/startup/GameApp.h"

int main(int argc, char** argv) { return GameApp::Main(argc, argv); }
