// SPDX-License-Identifier: MIT
// qvn call [-J | --json] [--repeat N] [--threads T] FUNCTION [ARG ...]
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "commands.h"
#include "options.h"
#include "output.h"

namespace qvn_tool {

namespace {

// Carries out a `call` command: the words are split into options, function name and arguments, the
// arguments become typed values, and the callee's adapter makes the call. Without --repeat or
// --threads there is one call on the current thread; with either, several threads start together
// and their results are compared. Wrong usage is thrown as UsageError before the function is
// called. All calls share one set of parsed arguments, which must outlive them, while each call
// gets a pool of its own.
struct CallOptions {
  bool json = false;
  bool concurrent = false;  // --repeat or --threads given: report the run's figures too
  unsigned long long repeat = 1;
  unsigned long long threads = 1;
  std::string function;
  std::vector<std::string> arguments;
};

CallOptions ParseCallOptions(const std::vector<std::string>& words) {
  CallOptions options;
  size_t index = 0;
  for (; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (word == "--json" || word == "-J") {
      options.json = true;
    } else if (word == "--repeat" || word == "--threads") {
      if (index + 1 >= words.size()) throw UsageError(word + " needs a value");
      const unsigned long long value = ParseUnsigned(words[++index], 100000000ULL, word);
      if (value == 0) throw UsageError(word + " must be at least 1");
      (word == "--repeat" ? options.repeat : options.threads) = value;
      options.concurrent = true;
    } else {
      // The first word that is not an option names the function, and whatever follows belongs to
      // it: in "call F --json" the last word is an argument of F, not an option.
      break;
    }
  }
  // Checked after the loop because both options share one larger limit there; with --threads given
  // twice, only the last value counts.
  if (options.threads > 1024) throw UsageError("--threads: at most 1024");
  if (index >= words.size()) throw UsageError("call: no function named");
  options.function = words[index++];
  options.arguments.assign(words.begin() + static_cast<long>(index), words.end());
  return options;
}

// The tool's own string arguments, released when the call is over.
class ParsedArguments {
 public:
  ParsedArguments(const CallSpec& callee, const std::vector<std::string>& words) {
    size_t required = 0;
    // Each kind but kOptionalString adds one. Kinds of int32, uint32 and optional string make 2
    // required, so 2 or 3 words are accepted.
    for (ArgKind kind : callee.parameters) required += kind != ArgKind::kOptionalString;
    if (words.size() < required || words.size() > callee.parameters.size()) {
      throw UsageError(callee.name + " takes " + std::to_string(callee.parameters.size()) +
                       " argument(s), got " + std::to_string(words.size()));
    }
    // Stores one value per parameter, a default one for an omitted optional, so that a position in
    // the callee's parameters is also the index its adapter reads.
    for (size_t i = 0; i < callee.parameters.size(); ++i) {
      args_.values_.push_back(i < words.size() ? Parse(callee.parameters[i], words[i], i)
                                               : CallArgs::Value{});
    }
  }
  ~ParsedArguments() {
    for (const CallArgs::Value& value : args_.values_) QoRelease(value.string);
  }
  ParsedArguments(const ParsedArguments&) = delete;
  ParsedArguments& operator=(const ParsedArguments&) = delete;
  const CallArgs& args() const { return args_; }

 private:
  static CallArgs::Value Parse(ArgKind kind, const std::string& word, size_t position) {
    const std::string what = "argument " + std::to_string(position + 1);
    CallArgs::Value value;
    switch (kind) {
      case ArgKind::kUInt32: value.u = ParseUnsigned(word, 0xFFFFFFFFULL, what); break;
      case ArgKind::kInt32: value.i = ParseInteger(word, -2147483648LL, 2147483647ULL, what); break;
      case ArgKind::kUInt64: value.u = ParseUnsigned(word, ~0ULL, what); break;
      case ArgKind::kBool:
        if (word == "true" || word == "false") {
          value.u = word == "true";
        } else {
          // Integers from the lowest int64 to the highest uint64 are taken too; the cast wraps
          // negative ones, so -1 becomes 18446744073709551615, which is still nonzero.
          value.u = static_cast<unsigned long long>(
              ParseInteger(word, INT64_MIN, static_cast<unsigned long long>(UINT64_MAX), what));
        }
        break;
      case ArgKind::kString:
      case ArgKind::kOptionalString:
        // The new string belongs to this object and is released in the destructor; adapters only
        // borrow it.
        value.string = QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(word.data()),
                                               word.size(), kQoStringEncodingUTF8);
        if (value.string == nullptr) throw UsageError(what + ": not valid UTF-8");
        break;
    }
    return value;
  }
  CallArgs args_;
};

CallResult CallInOwnPool(const CallSpec& callee, const CallArgs& args) {
  const QoPoolToken pool = QoPoolPush();
  // The adapter finishes its CallResult while the pool is still open, so strings whose release is
  // deferred can be read until then. A pool per call also keeps such strings from piling up over a
  // long --repeat.
  CallResult result = callee.invoke(args);
  QoPoolPop(pool);
  return result;
}

struct RunFigures {
  CallResult first;
  unsigned long long mismatches = 0;
  double seconds = 0;
};

// The distinct results one thread saw, with how often each came: almost always one entry, so a
// long run needs no memory per call.
struct ResultTally {
  std::vector<std::pair<CallResult, unsigned long long>> seen;
  void Add(CallResult result) {
    for (auto& [known, count] : seen) {
      if (known == result) {
        ++count;
        return;
      }
    }
    seen.emplace_back(std::move(result), 1);
  }
};

RunFigures RunConcurrently(const CallSpec& callee, const CallArgs& args,
                           const CallOptions& options) {
  // Each thread writes only to its own tally, so no lock is needed; the vector is not resized
  // while threads run, and it is read after they are joined.
  std::vector<ResultTally> tallies(options.threads);
  // Counts the workers and this thread, so no worker starts calling until all have been created.
  std::barrier start(static_cast<std::ptrdiff_t>(options.threads + 1));
  std::atomic<bool> abandoned{false};
  std::vector<std::thread> workers;
  workers.reserve(options.threads);
  try {
    for (unsigned long long t = 0; t < options.threads; ++t) {
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        if (abandoned.load()) return;
        for (unsigned long long n = 0; n < options.repeat; ++n) {
          tallies[t].Add(CallInOwnPool(callee, args));
        }
      });
    }
  } catch (const std::system_error&) {
    // Fewer threads could be started than asked for: release the ones waiting, and give up.
    abandoned = true;
    // Stands in for the workers that never started, or the others would wait forever. With 8 asked
    // for and 5 started, 3 drops, 5 workers and this thread make the 9 arrivals expected. The flag
    // is set before this thread arrives, so the released workers see it and return without
    // calling.
    for (size_t missing = workers.size(); missing < options.threads; ++missing) {
      start.arrive_and_drop();
    }
    start.arrive_and_wait();
    for (std::thread& worker : workers) worker.join();
    throw std::runtime_error("could not start " + std::to_string(options.threads) + " threads");
  }
  start.arrive_and_wait();
  // Read once the barrier has opened, so the time spent creating threads is left out.
  const auto began = std::chrono::steady_clock::now();
  for (std::thread& worker : workers) worker.join();
  RunFigures figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Both counts are at least 1, so thread 0 has a first entry.
  figures.first = tallies[0].seen.front().first;
  for (const ResultTally& tally : tallies) {
    for (const auto& [result, count] : tally.seen) {
      // Counts calls, not distinct results: if thread 0 saw A three times and thread 1 saw A twice
      // and B once, there is 1 mismatch.
      if (!(result == figures.first)) figures.mismatches += count;
    }
  }
  return figures;
}

}  // namespace

int RunCall(const std::vector<std::string>& words) {
  const CallOptions options = ParseCallOptions(words);
  const CallSpec* callee = FindCall(options.function);
  if (callee == nullptr) throw UsageError("unknown function " + options.function);
  const ParsedArguments arguments(*callee, options.arguments);

  RunFigures figures;
  if (options.concurrent) {
    figures = RunConcurrently(*callee, arguments.args(), options);
  } else {
    figures.first = CallInOwnPool(*callee, arguments.args());
  }
  if (!options.json) {
    Print(ResultAsText(figures.first));
    if (options.concurrent) {
      // The figures go to standard error, so standard output holds only the result, as for a
      // single call.
      std::fprintf(stderr, "calls %llu, threads %llu, mismatches %llu, seconds %.6f\n",
                   options.repeat * options.threads, options.threads, figures.mismatches,
                   figures.seconds);
    }
    return 0;
  }
  std::string line = "{\"result\": " + ResultAsJson(figures.first);
  if (options.concurrent) {
    // The limits on the options keep this short: at most 100000000 * 1024 = 102400000000 calls, 12
    // digits, which also fits the product's type.
    char extra[200];
    std::snprintf(extra, sizeof extra,
                  ", \"calls\": %llu, \"threads\": %llu, \"mismatches\": %llu, \"seconds\": %.6f",
                  options.repeat * options.threads, options.threads, figures.mismatches,
                  figures.seconds);
    line += extra;
  }
  line += "}\n";
  Print(line);
  return 0;
}

}  // namespace qvn_tool
