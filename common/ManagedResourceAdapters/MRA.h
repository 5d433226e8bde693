#ifndef KAV_MRA_H
#define KAV_MRA_H
// The result of every adapter operation and record getter.

enum MRAStatusEnum {
    MRA_STATUS_SUCCESS = 0,
    MRA_STATUS_DATA_NOT_AVAILABLE = 1,
    MRA_STATUS_NO_NEXT = 2,
    MRA_STATUS_FAILED = 3,
    MRA_STATUS_FORCE_NOT_SUPPORTED = 4
};

#endif
