// The installer's own byte string, list and allocator types (namespace
// Common). Strings share their text by reference count; lists are circular
// with a sentinel made on first use. Neither is thread-safe: each object
// stays on one thread at a time.
#pragma once

#include <cstddef>
#include <new>

namespace Common {

// Empty marker object carried by the library's classes.
struct Signature {};

// Plain heap allocator of the lists.
struct DefaultAllocator {
  void* allocate(size_t size) { return ::operator new(size); }
  void deallocate(void* p) { ::operator delete(p); }
};

template <class T>
struct ListNode {
  ListNode* NextNode;
  ListNode* PreviousNode;
  T NodeData;
};

template <class T, class Reference, class Pointer>
class ListIterator {
 public:
  typedef ListNode<T> Node;
  ListIterator() : m_pNode(nullptr) {}
  explicit ListIterator(Node* node) : m_pNode(node) {}
  // The const form is built from the mutable one.
  template <class R, class P>
  ListIterator(const ListIterator<T, R, P>& other) : m_pNode(other.m_pNode) {}
  Reference operator*() const { return m_pNode->NodeData; }
  Pointer operator->() const { return &m_pNode->NodeData; }
  ListIterator& operator++() { m_pNode = m_pNode->NextNode; return *this; }
  ListIterator& operator--() { m_pNode = m_pNode->PreviousNode; return *this; }
  bool operator==(const ListIterator& other) const { return m_pNode == other.m_pNode; }
  bool operator!=(const ListIterator& other) const { return m_pNode != other.m_pNode; }
  Node* m_pNode;
};

template <class T, class Alloc = DefaultAllocator>
class list {
 public:
  typedef ListNode<T> Node;
  typedef ListIterator<T, T&, T*> iterator;
  typedef ListIterator<T, const T&, const T*> const_iterator;

  list() : m_pNode(nullptr), m_isInitialized(false) {}
  list(const list& other) : m_pNode(nullptr), m_isInitialized(false) {
    for (const_iterator it = other.begin(); it != other.end(); ++it) push_back(*it);
  }
  list& operator=(const list& other) {
    if (this != &other) {
      clear();
      for (const_iterator it = other.begin(); it != other.end(); ++it) push_back(*it);
    }
    return *this;
  }
  ~list() {
    if (!m_isInitialized) return;
    clear();
    destroy(&m_pNode->NodeData);
    putNode(m_pNode);
  }

  iterator begin() { init(); return iterator(m_pNode->NextNode); }
  iterator end() { init(); return iterator(m_pNode); }
  const_iterator begin() const { init(); return const_iterator(m_pNode->NextNode); }
  const_iterator end() const { init(); return const_iterator(m_pNode); }

  iterator insert(iterator position, const T& x) {
    init();
    Node* n = createNode(x);
    Node* at = position.m_pNode;
    n->NextNode = at;
    n->PreviousNode = at->PreviousNode;
    at->PreviousNode->NextNode = n;
    at->PreviousNode = n;
    return iterator(n);
  }
  void push_back(const T& x) { insert(end(), x); }
  void push_front(const T& x) { insert(begin(), x); }
  iterator erase(iterator position) {
    init();
    Node* n = position.m_pNode;
    if (n == m_pNode) return end();  // the sentinel is never erased
    Node* next = n->NextNode;
    n->PreviousNode->NextNode = next;
    next->PreviousNode = n->PreviousNode;
    destroy(&n->NodeData);
    putNode(n);
    return iterator(next);
  }
  void pop_back() { if (!empty()) erase(iterator(m_pNode->PreviousNode)); }
  void pop_front() { if (!empty()) erase(begin()); }
  void clear() {
    init();
    Node* n = m_pNode->NextNode;
    while (n != m_pNode) {
      Node* next = n->NextNode;
      destroy(&n->NodeData);
      putNode(n);
      n = next;
    }
    m_pNode->NextNode = m_pNode->PreviousNode = m_pNode;
  }
  size_t size() const {
    size_t n = 0;
    for (const_iterator it = begin(); it != end(); ++it) ++n;
    return n;
  }
  bool empty() const { return begin() == end(); }
  T& front() { return *begin(); }
  T& back() { return *iterator(end().m_pNode->PreviousNode); }

 private:
  void init() const {
    if (!m_isInitialized) const_cast<list*>(this)->initialize();
  }
  void initialize() {
    m_pNode = getNode();
    m_isInitialized = true;
    m_pNode->NextNode = m_pNode->PreviousNode = m_pNode;
  }
  Node* getNode() {
    void* block = m_alloc.allocate(sizeof(Node));
    Node* n = static_cast<Node*>(block);
    try {
      new (&n->NodeData) T();
    } catch (...) {
      m_alloc.deallocate(block);
      throw;
    }
    n->NextNode = n->PreviousNode = nullptr;
    return n;
  }
  Node* createNode(const T& x) {
    Node* n = getNode();
    try {
      n->NodeData = x;
    } catch (...) {
      destroy(&n->NodeData);
      putNode(n);
      throw;
    }
    return n;
  }
  static void destroy(T* p) { p->~T(); }
  void putNode(Node* n) { m_alloc.deallocate(n); }

  Node* m_pNode;
  bool m_isInitialized;
  Alloc m_alloc;
};

class string {
 public:
  typedef list<string, DefaultAllocator> List;
  static const size_t npos = static_cast<size_t>(-1);
  enum { SPACE = 32, TAB = 9, RETURN = 13, NEWLINE = 10 };

  string();
  string(char c);
  string(const char* val, size_t n = npos);
  string(const char* val, size_t pos, size_t n);
  string(const string& other);
  ~string();

  string& operator=(const string& other) { return assign(other); }
  string& operator=(const char* val) { return assign(val, npos); }
  string& operator=(char c);
  string& assign(const string& other);
  string& assign(const char* val, size_t n = npos);
  void clear() { assign("", npos); }

  string& operator+=(const string& val);
  string& operator+=(const char* val) { return *this += string(val); }

  bool operator==(const string& val) const;
  bool operator==(const char* val) const;
  bool operator!=(const char* val) const { return !(*this == val); }
  bool operator!=(const string& val) const { return !(*this == val.c_str()); }
  bool operator<(const char* val) const;
  bool operator<(const string& val) const { return *this < val.c_str(); }

  size_t size() const { return *m_pSize - 1; }
  bool empty() const { return size() == 0; }
  const char* c_str() const { return m_pVal; }
  const char& operator[](size_t pos) const { return m_pVal[pos]; }

  size_t find(const char* val, size_t pos, size_t n) const;
  size_t find(const char* val, size_t pos = 0) const;
  size_t find(const string& val, size_t pos = 0) const { return find(val.m_pVal, pos, val.size()); }
  size_t find(char c, size_t pos = 0) const { return find(&c, pos, 1); }
  size_t rfind(const char* val, size_t pos, size_t n) const;
  size_t rfind(const char* val, size_t pos = npos) const;
  size_t rfind(const string& val, size_t pos = npos) const { return rfind(val.m_pVal, pos, val.size()); }
  size_t rfind(char c, size_t pos = npos) const { return rfind(&c, pos, 1); }

  string substr(size_t pos = 0, size_t n = npos) const { return string(c_str(), pos, n); }
  string& replace(size_t pos, size_t n, const string& val);
  string& replace(size_t pos, size_t n, const char* val) { return replace(pos, n, string(val)); }
  string replace(const string& find, const string& exchange) const;

  static bool isWhiteSpace(char c);
  string trim_left_copy() const;
  string trim_right_copy() const;
  string trim_copy() const;
  List split(const string& delimiter) const;

 private:
  void release();
  void install(char* buffer, size_t length);  // takes ownership of buffer

  [[maybe_unused]] Signature m_sign;
  size_t* m_pSize;
  int* m_pReferenceCount;
  char* m_pVal;
};

string operator+(const string& lhs, const char* rhs);
string operator+(const char* lhs, const string& rhs);
string operator+(const string& lhs, const string& rhs);

// Replaces every occurrence of findString; the search resumes behind the
// inserted text, so replacement output is never searched again.
template <class T>
void Replace(T& input, const T& findString, const T& replaceString) {
  if (findString.empty()) return;
  size_t pos = input.find(findString, 0);
  while (pos != T::npos) {
    input.replace(pos, findString.size(), replaceString);
    pos = input.find(findString, pos + replaceString.size());
  }
}

}  // namespace Common
