#pragma once

#include <utility>

// Evaluates `expr`, a vantrel::Result; on failure returns its error from the enclosing function, else
// declares `name` holding the value.
#define VANTREL_TRY(name, expr)                       \
  auto name##_result_ = (expr);                       \
  if (!name##_result_) return name##_result_.error(); \
  auto name = std::move(name##_result_).value()

// Evaluates `expr`, a vantrel::Status, and returns its error from the enclosing function on failure.
#define VANTREL_CHECK(expr) \
  if (auto status_ = (expr); !status_) return status_.error()
