#ifndef TOKD_SNMP_OWNINGLIST_H
#define TOKD_SNMP_OWNINGLIST_H
// The doubly linked list every event queue keeps: its head element is part
// of the queue, each element owns its entry, and new entries go right
// behind the head (so the list runs from the newest entry to the oldest).

template <class T>
class OwningList {
public:
    struct Elt {
        T* item;
        Elt* next;
        Elt* previous;
    };

    OwningList() : count(0)
    {
        head.item = nullptr;
        head.next = nullptr;
        head.previous = nullptr;
    }
    ~OwningList() { clear(); }
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;

    void push_front(T* item)
    {
        Elt* e = new Elt{item, head.next, &head};
        if (head.next)
            head.next->previous = e;
        head.next = e;
        ++count;
    }

    const Elt* first() const { return head.next; }
    int size() const { return count; }

    template <class Pred>
    T* find(Pred pred) const
    {
        for (const Elt* e = head.next; e; e = e->next) {
            if (pred(e->item))
                return e->item;
        }
        return nullptr;
    }

    // Deletes the first entry that pred accepts; false when there is none.
    template <class Pred>
    bool erase_first(Pred pred)
    {
        for (Elt* e = head.next; e; e = e->next) {
            if (pred(e->item)) {
                e->previous->next = e->next;
                if (e->next)
                    e->next->previous = e->previous;
                delete e->item;
                delete e;
                --count;
                return true;
            }
        }
        return false;
    }

    void clear()
    {
        Elt* e = head.next;
        while (e) {
            Elt* next = e->next;
            delete e->item;
            delete e;
            e = next;
        }
        head.next = nullptr;
        count = 0;
    }

private:
    Elt head;
    int count;
};

#endif
