// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/read_memo.h"

#include <memory>

#include "qo/reads_once.hpp"

namespace qo::machine {

namespace {
// Constant-initialised and trivially destructible: a plain thread-local access.
constinit thread_local ReadMemo* tMemo = nullptr;
}  // namespace

ReadMemo* ReadMemo::Current() { return tMemo; }

std::string ReadMemo::Key(std::string_view root, char question, int kind, std::string_view path) {
  std::string key;
  key.reserve(root.size() + 2 + sizeof(int) + path.size());
  key += question;
  key.append(reinterpret_cast<const char*>(&kind), sizeof(kind));
  key += root;
  key += '\0';  // a root never holds one: the root ends here
  key += path;
  return key;
}

size_t ReadMemo::Size(const RememberedRead& answer) {
  size_t size = sizeof(answer) + (answer.text ? answer.text->size() : 0);
  for (const std::string& name : answer.names) size += sizeof(name) + name.size();
  return size;
}

}  // namespace qo::machine

namespace qo {

ReadsOnce::ReadsOnce() : memo_(nullptr) {
  if (machine::tMemo != nullptr) return;
  auto memo = std::make_unique<machine::ReadMemo>();
  machine::tMemo = memo.get();
  memo_ = memo.release();
}

ReadsOnce::~ReadsOnce() {
  if (memo_ == nullptr) return;
  machine::tMemo = nullptr;
  delete static_cast<machine::ReadMemo*>(memo_);
}

}  // namespace qo
