// A program that is only the .xls reader of the hidden option, for the suites and the fuzz target,
// which are not the program itself.
#include "workbook.h"

int main(int argc, char* argv[]) {
    return tavrin::records::RunXlsReaderCommand(argc, argv).value_or(2);
}
