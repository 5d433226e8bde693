#include "CobaltBoardIDs.h"

// The 18 oldest boards report no INQUIRY product id of their own.
const pci_to_model_map_entry_t CobaltBoardIDs[] = {
    {0x40701e8b, "QN AC8i Gen5", "", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x40731e8b, "QN AC12i Gen5", "", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x40761e8b, "QN AC8i Gen5", "", controllerTypeSAS, 1, 1, 2, 'I', 'E'},
    {0x40791e8b, "QN AC8i Gen5", "", controllerTypeSATA, 2, 0, 2, 'I', 'E'},
    {0x407c1e8b, "QN AC8e Gen5", "", controllerTypeSAS, 0, 2, 2, 'I', 'E'},
    {0x407f1e8b, "QN AC16i Gen5", "", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x40821e8b, "QN AC8i Gen6", "", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x40851e8b, "QN AC16i Gen6", "", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x40881e8b, "QN AC12i Gen6", "", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x408b1e8b, "QN AC8i Gen6", "", controllerTypeSAS, 1, 1, 2, 'I', 'E'},
    {0x408e1e8b, "QN AC8i Gen6", "", controllerTypeSATA, 2, 0, 2, 'I', 'E'},
    {0x40911e8b, "QN AC16i Gen6", "", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x40941e8b, "QN AC4e Gen7", "", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x40971e8b, "QN AC16i Gen7", "", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x409a1e8b, "QN AC16i Gen7", "", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x409d1e8b, "QN AC12i Gen7", "", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x40a01e8b, "QN AC8i Gen7", "", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x40a31e8b, "QN AC8i Gen7", "", controllerTypeSAS, 1, 1, 2, 'I', 'E'},
    {0x0a301e8b, "QN AC4e Lite", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a311e8b, "QN AC24i", "QN AC24i Array  ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0a321e8b, "QN AC8i", "QN AC8i Array   ", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0a331e8b, "QN AC16i Lite", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a341e8b, "QN AC16i", "QN AC16i Array  ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0a351e8b, "QN AC32i", "QN AC32i Array  ", controllerTypeSAS, 8, 0, 8, 'I', 'E'},
    {0x0a361e8b, "QN AC24i Lite", "QN AC24i Array  ", controllerTypeSAS, 4, 2, 6, 'I', 'E'},
    {0x0a371e8b, "QN AC12i", "QN AC12i Array  ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0a381e8b, "QN AC4e", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a391e8b, "QN AC4i Lite", "QN AC4i Array   ", controllerTypeSAS, 1, 0, 1, 'I', 'E'},
    {0x0a3a1e8b, "QN AC8i", "QN AC8i Array   ", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0a3b1e8b, "QN AC16i", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a3c1e8b, "QN AC16i Lite", "QN AC16i Array  ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0a3d1e8b, "QN AC32i", "QN AC32i Array  ", controllerTypeSATA, 8, 0, 8, 'I', 'E'},
    {0x0a3e1e8b, "QN AC24i", "QN AC24i Array  ", controllerTypeSAS, 4, 2, 6, 'I', 'E'},
    {0x0a3f1e8b, "QN AC12i Lite", "QN AC12i Array  ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0a401e8b, "QN AC4e", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a411e8b, "QN AC4i", "QN AC4i Array   ", controllerTypeSAS, 1, 0, 1, 'I', 'E'},
    {0x0a421e8b, "QN AC8i Lite", "QN AC8i Array   ", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0a431e8b, "QN AC16i", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a441e8b, "QN AC16i", "QN AC16i Array  ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0a451e8b, "QN AC32i Lite", "QN AC32i Array  ", controllerTypeSAS, 8, 0, 8, 'I', 'E'},
    {0x0a461e8b, "QN AC24i Plus", "QN AC24i Array  ", controllerTypeSAS, 4, 2, 6, 'I', 'E'},
    {0x0a471e8b, "QN AC12i Plus", "QN AC12i Array  ", controllerTypeSATA, 2, 1, 3, 'I', 'E'},
    {0x0a481e8b, "QN AC4e Plus", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a491e8b, "QN AC4i Plus", "QN AC4i Array   ", controllerTypeSAS, 1, 0, 1, 'I', 'E'},
    {0x0a4a1e8b, "QN AC8i Plus", "QN AC8i Array   ", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0a4b1e8b, "QN AC16i Plus", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a4c1e8b, "QN AC16i Plus", "QN AC16i Array  ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0a4d1e8b, "QN AC32i Plus", "QN AC32i Array  ", controllerTypeSAS, 8, 0, 8, 'I', 'E'},
    {0x0a4e1e8b, "QN AC24i Plus", "QN AC24i Array  ", controllerTypeSAS, 4, 2, 6, 'I', 'E'},
    {0x0a4f1e8b, "QN AC12i Plus", "QN AC12i Array  ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0a501e8b, "QN AC4e Plus", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a511e8b, "QN AC4i Plus", "QN AC4i Array   ", controllerTypeSAS, 1, 0, 1, 'I', 'E'},
    {0x0a521e8b, "QN AC8e", "QN AC8e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a531e8b, "QN AC16i Plus", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a541e8b, "QN AC16i Plus", "QN AC16i Array  ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0a551e8b, "QN AC32i Plus", "QN AC32i Array  ", controllerTypeSAS, 8, 0, 8, 'I', 'E'},
    {0x0a561e8b, "QN AC24i Plus", "QN AC24i Array  ", controllerTypeSAS, 4, 2, 6, 'I', 'E'},
    {0x0a571e8b, "QN AC12i Plus", "QN AC12i Array  ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0a581e8b, "QN AC4e Plus", "QN AC4e Array   ", controllerTypeSAS, 0, 1, 1, 'I', 'E'},
    {0x0a591e8b, "QN AC4i Plus", "QN AC4i Array   ", controllerTypeSAS, 1, 0, 1, 'I', 'E'},
    {0x0a5a1e8b, "QN AC8i Plus", "QN AC8i Array   ", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0a5b1e8b, "QN AC16i Plus", "QN AC16i Array  ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a601e8b, "QN AC16i Mk2", "QN AC16i Mk2 Array   ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0a611e8b, "QN AC16i Mk3", "QN AC16i Mk3 Array   ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0b101c2d, "QN OEM AC8i", "QN OEM AC8 Array", controllerTypeSAS, 2, 0, 2, 'I', 'E'},
    {0x0b111c2d, "QN OEM AC16i", "QN OEM AC16 Array    ", controllerTypeSAS, 4, 0, 4, 'I', 'E'},
    {0x0b121c2d, "QN OEM AC16i", "QN OEM AC16 Array    ", controllerTypeSAS, 2, 2, 4, 'I', 'E'},
    {0x0b131c2d, "QN OEM AC32i", "QN OEM AC32 Array    ", controllerTypeSAS, 8, 0, 8, 'I', 'E'},
    {0x0b141c2d, "QN OEM AC8e", "QN OEM AC8 Array", controllerTypeSAS, 0, 2, 2, 'I', 'E'},
    {0x0b151c2d, "QN OEM AC12i", "QN OEM AC12 Array    ", controllerTypeSAS, 2, 1, 3, 'I', 'E'},
    {0x0b161c2d, "QN OEM AC32i", "QN OEM AC32 Array    ", controllerTypeSAS, 4, 4, 8, 'I', 'E'},
    {0, "Unknown Cobalt", "", controllerTypeUnknown, 0, 0, 0, 'I', 'E'},
};

const int CobaltBoardIDsCount = sizeof CobaltBoardIDs / sizeof CobaltBoardIDs[0];

int cobaltBoardIDsLookupBoardID(unsigned board_id)
{
    int i = 0;
    while (CobaltBoardIDs[i].board_id != 0 && CobaltBoardIDs[i].board_id != board_id)
        ++i;
    return i;
}

const char* cobaltBoardIDsGetControllerName(int index)
{
    return CobaltBoardIDs[index].model_name;
}

controllerTypeEnum cobaltBoardIDsGetControllerType(int index)
{
    return CobaltBoardIDs[index].controllerType;
}
