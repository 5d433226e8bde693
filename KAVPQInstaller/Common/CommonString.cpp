#include "Common/CommonString.h"

#include <cstring>

namespace Common {

namespace {

// A fresh buffer of length bytes plus the terminating NUL.
char* newBuffer(const char* bytes, size_t length) {
  char* buffer = new char[length + 1];
  if (length) memcpy(buffer, bytes, length);
  buffer[length] = '\0';
  return buffer;
}

}  // namespace

string::string() : m_pSize(new size_t(1)), m_pReferenceCount(nullptr), m_pVal(nullptr) {
  try {
    m_pReferenceCount = new int(1);
    m_pVal = newBuffer("", 0);
  } catch (...) {
    delete m_pSize;
    delete m_pReferenceCount;
    throw;
  }
}

string::string(char c) : string() { install(newBuffer(&c, 1), 1); }

string::string(const char* val, size_t n) : string() {
  assign(val, n);
}

string::string(const char* val, size_t pos, size_t n) : string() {
  assign(val + pos, n);
}

string::string(const string& other)
    : m_pSize(other.m_pSize), m_pReferenceCount(other.m_pReferenceCount), m_pVal(other.m_pVal) {
  ++*m_pReferenceCount;
}

string::~string() { release(); }

void string::release() {
  if (--*m_pReferenceCount == 0) {
    delete m_pSize;
    delete m_pReferenceCount;
    delete[] m_pVal;
  }
  m_pSize = nullptr;
  m_pReferenceCount = nullptr;
  m_pVal = nullptr;
}

void string::install(char* buffer, size_t length) {
  // Detach: sharers keep the old blocks; the last holder reuses its count.
  size_t* size = nullptr;
  int* count = nullptr;
  try {
    size = new size_t(length + 1);
    if (*m_pReferenceCount > 1) count = new int(1);
  } catch (...) {
    delete size;
    delete[] buffer;
    throw;
  }
  if (count) {
    --*m_pReferenceCount;
    m_pReferenceCount = count;
  } else {
    delete m_pSize;
    delete[] m_pVal;
    *m_pReferenceCount = 1;
  }
  m_pSize = size;
  m_pVal = buffer;
}

string& string::assign(const string& other) {
  if (other.m_pReferenceCount == m_pReferenceCount) return *this;
  ++*other.m_pReferenceCount;
  release();
  m_pSize = other.m_pSize;
  m_pReferenceCount = other.m_pReferenceCount;
  m_pVal = other.m_pVal;
  return *this;
}

string& string::assign(const char* val, size_t n) {
  size_t length = n == npos ? strlen(val) : n;
  install(newBuffer(val, length), length);  // copied before the old text goes
  return *this;
}

string& string::operator=(char c) {
  char text[2] = {c, '\0'};
  return assign(text, npos);
}

string& string::operator+=(const string& val) {
  size_t own = size(), other = val.size();
  char* buffer = new char[own + other + 1];
  memcpy(buffer, m_pVal, own);
  memcpy(buffer + own, val.m_pVal, other);
  buffer[own + other] = '\0';
  install(buffer, own + other);
  return *this;
}

bool string::operator==(const string& val) const {
  return size() == val.size() && memcmp(m_pVal, val.m_pVal, size()) == 0;
}

bool string::operator==(const char* val) const {
  size_t n = strlen(val);
  return n == size() && strncmp(m_pVal, val, n) == 0;
}

bool string::operator<(const char* val) const { return strcmp(m_pVal, val) < 0; }

size_t string::find(const char* val, size_t pos, size_t n) const {
  size_t length = size();
  if (n > length || pos > length - n) return npos;
  for (size_t p = pos; p + n <= length; ++p)
    if (memcmp(m_pVal + p, val, n) == 0) return p;
  return npos;
}

size_t string::find(const char* val, size_t pos) const { return find(val, pos, strlen(val)); }

size_t string::rfind(const char* val, size_t pos, size_t n) const {
  size_t length = size();
  if (n > length) return npos;
  size_t start = pos;
  if (start == npos || length == 0 || start > length - 1) start = length == 0 ? 0 : length - 1;
  if (start + n > length) start = length - n;
  for (size_t p = start + 1; p-- > 0;)
    if (memcmp(m_pVal + p, val, n) == 0) return p;
  return npos;
}

size_t string::rfind(const char* val, size_t pos) const { return rfind(val, pos, strlen(val)); }

string& string::replace(size_t pos, size_t n, const string& val) {
  size_t length = size();
  if (pos > length) pos = length;
  if (n > length - pos) n = length - pos;
  size_t total = length - n + val.size();
  char* buffer = new char[total + 1];
  memcpy(buffer, m_pVal, pos);
  memcpy(buffer + pos, val.m_pVal, val.size());
  memcpy(buffer + pos + val.size(), m_pVal + pos + n, length - pos - n);
  buffer[total] = '\0';
  install(buffer, total);
  return *this;
}

string string::replace(const string& find, const string& exchange) const {
  string copy(*this);
  Replace(copy, find, exchange);
  return copy;
}

bool string::isWhiteSpace(char c) { return c == TAB || c == NEWLINE || c == RETURN || c == SPACE; }

string string::trim_left_copy() const {
  size_t b = 0, e = size();
  while (b < e && isWhiteSpace(m_pVal[b])) ++b;
  return string(m_pVal + b, e - b);
}

string string::trim_right_copy() const {
  size_t e = size();
  while (e > 0 && isWhiteSpace(m_pVal[e - 1])) --e;
  return string(m_pVal, e);
}

string string::trim_copy() const {
  size_t b = 0, e = size();
  while (b < e && isWhiteSpace(m_pVal[b])) ++b;
  while (e > b && isWhiteSpace(m_pVal[e - 1])) --e;
  return string(m_pVal + b, e - b);
}

string::List string::split(const string& delimiter) const {
  List result;
  if (delimiter.empty()) {
    result.push_back(*this);
    return result;
  }
  size_t startPos = 0;
  while (startPos != npos) {
    size_t splitPos = find(delimiter, startPos);
    if (splitPos == npos) {
      result.push_back(string(m_pVal + startPos, size() - startPos));
      startPos = npos;
    } else {
      result.push_back(string(m_pVal + startPos, splitPos - startPos));
      startPos = splitPos + delimiter.size();
    }
  }
  return result;
}

string operator+(const string& lhs, const char* rhs) {
  string s;
  s += lhs;
  s += rhs;
  return s;
}

string operator+(const char* lhs, const string& rhs) {
  string s;
  s += lhs;
  s += rhs;
  return s;
}

string operator+(const string& lhs, const string& rhs) {
  string s;
  s += lhs;
  s += rhs;
  return s;
}

}  // namespace Common
