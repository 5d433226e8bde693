#ifndef TOKD_SNMP_COLLECTION_H
#define TOKD_SNMP_COLLECTION_H
// The library's collection: owned copies of its elements in blocks of 25,
// chained both ways.

enum { COLLECTION_BLOCK = 25 };

template <class T>
class SnmpCollection {
    struct cBlock {
        T* item[COLLECTION_BLOCK];
        cBlock* next;
        cBlock* prev;
    };

public:
    SnmpCollection() : count(0) { reset(data); }
    SnmpCollection(const T& t) : SnmpCollection() { *this += t; }
    SnmpCollection(const SnmpCollection& other) : SnmpCollection() { *this = other; }
    ~SnmpCollection() { clear(); }

    SnmpCollection& operator=(const SnmpCollection& other)
    {
        if (this == &other)
            return *this;
        clear();
        for (int i = 0; i < other.count; ++i)
            *this += *other.at(i);
        return *this;
    }

    SnmpCollection& operator+=(const T& t)
    {
        cBlock* b = &data;
        int index = count;
        while (index >= COLLECTION_BLOCK) {
            if (b->next == nullptr) {
                cBlock* grown = new cBlock;
                reset(*grown);
                grown->prev = b;
                b->next = grown;
            }
            b = b->next;
            index -= COLLECTION_BLOCK;
        }
        b->item[index] = new T(t);
        ++count;
        return *this;
    }

    // A copy of element i, or a default element when i is out of range.
    T operator[](int i) const
    {
        if (i < 0 || i >= count)
            return T();
        return *at(i);
    }

    int size() const { return count; }

    void clear()
    {
        for (int i = 0; i < count; ++i)
            delete at(i);
        cBlock* b = data.next;
        while (b) {
            cBlock* next = b->next;
            delete b;
            b = next;
        }
        count = 0;
        reset(data);
    }

private:
    static void reset(cBlock& b)
    {
        for (T*& p : b.item)
            p = nullptr;
        b.next = nullptr;
        b.prev = nullptr;
    }
    T* at(int i) const
    {
        const cBlock* b = &data;
        while (i >= COLLECTION_BLOCK) {
            b = b->next;
            i -= COLLECTION_BLOCK;
        }
        return b->item[i];
    }

    int count;
    cBlock data;
};

#endif
