// The subcommands of the scantk tool. Each takes the arguments after its
// name and returns the process exit code; its help text is beside it.
#pragma once

namespace scantk_cli {

int run_pdf417(int argc, char** argv);
int run_barcode(int argc, char** argv);
int run_locate(int argc, char** argv);
int run_binarize(int argc, char** argv);
int run_perforation(int argc, char** argv);
int run_aamva(int argc, char** argv);
int run_mrz(int argc, char** argv);

extern const char* const kPdf417Help;
// The help texts that name the resolutions a library lists are made once,
// when first asked for.
const char* barcode_help();
const char* locate_help();
extern const char* const kBinarizeHelp;
const char* perforation_help();
extern const char* const kAamvaHelp;
extern const char* const kMrzHelp;

}  // namespace scantk_cli
