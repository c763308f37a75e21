// The commands of the scantk tool. A new command is one line here, a run
// function and a help text in a file of its own.
#include "command.h"
#include "commands.h"

namespace scantk_cli {

const std::vector<Command>& command_table() {
    // clang-format off
    static const std::vector<Command> table = {
        {"pdf417", "pdf417 [--hex | --fields | --json] [--strict] [OPTIONS] INPUT...",
         "decode the PDF417 symbol of licence backs", kPdf417Help, kAllInputOptions | kAnnotate,
         run_pdf417},
        {"barcode",
         "barcode [--type T,...] [--region X,Y,W,H [--unit px|mm|in] [--region-legacy] | --page | --auto] [--strict] "
         "[OPTIONS] "
         "INPUT...",
         "decode EAN-13, ITF, Code 39 and Code 128 barcodes", barcode_help(),
         kAllInputOptions | kAnnotate, run_barcode},
        {"locate", "locate [--type T] [--unit px|mm|in] [--region-legacy] [OPTIONS] INPUT...",
         "print the barcode regions of pages", locate_help(), kAllInputOptions | kAnnotate,
         run_locate},
        {"binarize",
         "binarize [OPTIONS] IN OUT | binarize --output-dir DIR [--format F] [OPTIONS] INPUT...",
         "turn pages into 1-bit black-and-white pages", kBinarizeHelp, kAllInputOptions | kForce,
         run_binarize},
        {"perforation",
         "perforation --region X,Y,W,H [--unit px|mm|in] [--region-legacy] [--method N] [--ocr MODULE] [OPTIONS] "
         "FRONT BACK...",
         "validate the micro-perforated text of documents", perforation_help(),
         kAllInputOptions | kAnnotate, run_perforation},
        {"aamva", "aamva [--hex] [--today DATE] [--json] [--recursive] INPUT...",
         "parse licence payloads into their AAMVA DL/ID fields", kAamvaHelp, kJson | kRecursive, run_aamva},
        {"mrz", "mrz [--fields] [OPTIONS] INPUT...",
         "read the machine-readable zone of passports, ID cards and visas", kMrzHelp,
         kAllInputOptions | kAnnotate, run_mrz},
    };
    // clang-format on
    return table;
}

}  // namespace scantk_cli
