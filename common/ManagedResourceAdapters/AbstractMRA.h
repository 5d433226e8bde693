#ifndef KAV_ABSTRACTMRA_H
#define KAV_ABSTRACTMRA_H
// Base of the processor, power supply and fan records.

class AbstractMRADataObject {
public:
    AbstractMRADataObject() : _instanceID(0) {}
    virtual ~AbstractMRADataObject() {}
    virtual void logData() = 0;
    unsigned long _instanceID;
};

#endif
