// Brismore_Asm: the desktop Z80 cross assembler.
#include <QCoreApplication>
#include <exception>

#include "Brismore_application.h"
#include "Program_windows.h"
#include "instructions/Instruction_table.h"

int main(int argc, char** argv) {
  brismore_application application(argc, argv);
  try {
    // The windows are built inside the try, so an exception from their construction or from the
    // event loop reaches the last-resort message box.
    program_windows windows(application, instruction_table::library_locations::standard(),
                            [] { QCoreApplication::quit(); });
    return application.exec();
  } catch (...) {
    return brismore_application::last_resort(std::current_exception());
  }
}
