#ifndef KAV_PROPERTY_H
#define KAV_PROPERTY_H
// A value that may be absent: absent from construction until the first
// setValue, present for good after it.

template <typename T> class Property {
public:
    Property() : _null(true), _value() {}
    bool isNull() const { return _null; }
    T getValue() const { return _value; }
    void setValue(const T& v)
    {
        _value = v;
        _null = false;
    }

private:
    bool _null;
    T _value;
};

#endif
