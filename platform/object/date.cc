// Dates: seconds since 2001-01-01 00:00:00 UTC.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

#include "object/object.h"
#include "qo/collections.h"

namespace {

// Seconds from the Unix epoch to the reference date.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct QoDateObject final : QoObject {
  explicit QoDateObject(double value) : QoObject(kQoTypeDate), seconds(value) {}

  // "2001-01-01 00:00:00 +0000"
  std::string Describe() const override {
    double unix_seconds = std::floor(seconds + kReferenceDateUnixSeconds);
    if (!std::isfinite(unix_seconds) || std::fabs(unix_seconds) > 1e15) return "<QoDate invalid>";
    auto moment = static_cast<time_t>(unix_seconds);
    struct tm parts {};
    if (gmtime_r(&moment, &parts) == nullptr) return "<QoDate invalid>";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
  }
  bool Equals(const QoObject& other) const override {
    return static_cast<const QoDateObject&>(other).seconds == seconds;
  }
  size_t Hash() const override { return std::hash<double>{}(seconds); }

  const double seconds;
};

}  // namespace

QoDateRef QoDateCreate(double secondsSinceReferenceDate) {
  return qo::Make<QoDateObject>(secondsSinceReferenceDate);
}

double QoDateGetSeconds(QoDateRef date) {
  const auto* source = qo::As<QoDateObject>(date, kQoTypeDate);
  return source != nullptr ? source->seconds : 0.0;
}
