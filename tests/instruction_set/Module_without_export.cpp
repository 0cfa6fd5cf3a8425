// A shared module that loads like the instruction library but lacks its export, so the loader's
// handling of a wrong library can be tested.
extern "C" __attribute__((visibility("default"))) int Get_next_instruction() {
  return 0;
}
