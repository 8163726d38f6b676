#pragma once
#include <QString>

#include <memory>

struct pcre2_real_code_16;

namespace zvo::regex {

using CompiledPattern = std::shared_ptr<const pcre2_real_code_16>;

// The pattern compiled without case in UTF mode, from a small per-thread cache of the most
// recently used patterns (scripts run the same few patterns over many texts).
// Throws std::invalid_argument when the pattern does not compile.
CompiledPattern compiledPattern(const QString& pattern);

// PCRE2's text for an error code.
QString errorMessage(int code);

}  // namespace zvo::regex
