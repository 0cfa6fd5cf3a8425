#include "Tape_deck.h"

#include <fstream>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::uint16_t carry = 0x01;

std::string hex(unsigned value, int digits) {
  std::ostringstream text;
  text << '#' << std::uppercase << std::hex << std::setw(digits) << std::setfill('0') << value;
  return text.str();
}

}  // namespace

std::vector<std::vector<std::uint8_t>> tape_deck::blocks_of(const std::string& tap_file) {
  std::ifstream in(tap_file, std::ios::binary);
  if (!in) throw std::runtime_error(tap_file + ": cannot be read");
  const std::vector<std::uint8_t> tap{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::vector<std::uint8_t>> blocks;
  for (std::size_t at = 0; at < tap.size();) {
    if (at + 2 > tap.size()) throw std::runtime_error(tap_file + ": a block length is cut short");
    const std::size_t length = tap[at] | tap[at + 1] << 8;
    at += 2;
    if (at + length > tap.size())
      throw std::runtime_error(tap_file + ": block " + std::to_string(blocks.size() + 1) +
                               " is cut short");
    blocks.emplace_back(tap.begin() + static_cast<std::ptrdiff_t>(at),
                        tap.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return blocks;
}

tape_deck::tape_deck(spectrum_48k& machine, std::ostream& log) : machine_(machine), log_(log) {
  machine_.trap(ld_bytes, [this] { read_block(); });
}

void tape_deck::insert(std::vector<std::vector<std::uint8_t>> blocks) {
  blocks_ = std::move(blocks);
  next_ = 0;
  ran_out_ = false;
}

void tape_deck::read_block() {
  const std::uint8_t flag = static_cast<std::uint8_t>(machine_.reg(regAF) >> 8);
  const std::uint16_t length = machine_.reg(regDE);
  if (next_ == blocks_.size()) {
    log_ << "tape: the ROM asks for a block (flag " << hex(flag, 2) << ", " << length
         << " bytes) after the tape's last one\n";
    ran_out_ = true;
    machine_.stop();
    return;
  }
  const auto& block = blocks_[next_++];
  log_ << "tape: block " << next_ << " of " << blocks_.size() << ", asked for flag " << hex(flag, 2)
       << " and " << length << " bytes at " << hex(machine_.reg(regIX), 4) << ": ";
  bool read = false;
  if (block.empty() || block[0] != flag)
    log_ << "its flag is " << (block.empty() ? std::string("missing") : hex(block[0], 2))
         << ", passed over\n";
  else
    read = load(block, length);
  const std::uint16_t af = machine_.reg(regAF);
  machine_.set_reg(regAF, static_cast<std::uint16_t>(read ? af | carry : af & ~carry));
  // The routine returns with interrupts enabled (it disables them while it reads).
  machine_.set_reg(regIFF1, 1);
  machine_.set_reg(regIFF2, 1);
  machine_.set_reg(regPC, machine_.pop());
}

// Reads the bytes after the flag into memory from IX (or compares them, when verifying), as many
// as the routine asks for, then the parity byte; true when all were there and right. A longer
// block is read as the routine would: its next byte taken for the parity byte.
bool tape_deck::load(const std::vector<std::uint8_t>& block, std::uint16_t length) {
  const bool verify = (machine_.reg(regAF) & carry) == 0;
  // The bytes between the flag and the parity byte.
  const std::size_t held = block.size() < 2 ? 0 : block.size() - 2;
  if (held != length) log_ << "it holds " << held << " bytes, ";
  std::uint16_t ix = machine_.reg(regIX);
  std::uint8_t parity = block[0];
  bool same = true;
  for (std::size_t i = 1; i <= length && i < block.size(); ++i, ++ix) {
    parity ^= block[i];
    if (verify)
      same = same && machine_.peek(ix) == block[i];
    else
      machine_.poke(ix, block[i]);
  }
  machine_.set_reg(regIX, ix);
  if (block.size() < length + 2u) {
    log_ << "too few\n";
    return false;
  }
  machine_.set_reg(regDE, 0);
  if ((parity ^ block[length + 1]) != 0) {
    log_ << "the parity byte does not match\n";
    return false;
  }
  if (!same) {
    log_ << "they differ from memory\n";
    return false;
  }
  log_ << (verify ? "verified\n" : "loaded\n");
  return true;
}
