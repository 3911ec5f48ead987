// SPDX-License-Identifier: MIT
// One reading of the computer for a stretch of asking: while a ReadsOnce lives on a thread, the
// machine in use reads each of its files once for that thread, so that the many facts a summary
// asks together see one state of the computer and a file that several of them read costs one
// read. Outside one, every read reads afresh. Scopes nest; the outermost holds the reading and
// frees it when it ends (on every way out, a cancellation's unwinding included). What is kept is
// bounded: past its bound a read reads afresh.
//
// C++, implemented by the platform (machine/host_linux/sources/read_memo.cc).
#ifndef QO_READS_ONCE_HPP
#define QO_READS_ONCE_HPP

namespace qo {

class ReadsOnce {
 public:
  ReadsOnce();
  ~ReadsOnce();
  ReadsOnce(const ReadsOnce&) = delete;
  ReadsOnce& operator=(const ReadsOnce&) = delete;

 private:
  void* memo_;  // the memo this scope made and frees; null for a nested scope
};

}  // namespace qo

#endif
