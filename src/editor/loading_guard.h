#pragma once

// Raises the window's loading guard for one fill of controls; change handlers return at once
// while it is raised. Restores the previous value, so fills may nest.
class TktLoadingFlag {
 public:
  explicit TktLoadingFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
  ~TktLoadingFlag() { m_flag = m_old; }
  TktLoadingFlag(const TktLoadingFlag&) = delete;
  TktLoadingFlag& operator=(const TktLoadingFlag&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};
