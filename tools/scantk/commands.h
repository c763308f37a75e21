// The subcommands of the scantk tool. Each takes the arguments after its
// name and returns the process exit code.
#pragma once

namespace scantk_cli {

int run_pdf417(int argc, char** argv);
int run_barcode(int argc, char** argv);
int run_binarize(int argc, char** argv);
int run_perforation(int argc, char** argv);
int run_locate(int argc, char** argv);

// Prints "<command>: not available yet" and returns 2.
int not_available(const char* command);

}  // namespace scantk_cli
