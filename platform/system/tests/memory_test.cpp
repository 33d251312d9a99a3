// Memory status and store information read from the host.
#include "platform/system/memory.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/system/tests/temp_root.h"

TEST(Memory, StatusIsPlausible) {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  EXPECT_GT(status.dwTotalPhys, SIZE_T(16) << 20);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
  EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
  EXPECT_LT(status.dwAvailVirtual, status.dwTotalVirtual);
}

TEST(Memory, StoreInformationOfTheDeviceRoot) {
  TempDeviceRoot root;
  STORE_INFORMATION info{};
  ASSERT_TRUE(GetStoreInformation(&info));
  EXPECT_GT(info.dwStoreSize, 0u);
  EXPECT_LE(info.dwFreeSize, info.dwStoreSize);
  platform::device::SetRoot(root.Host("not-there"));
  EXPECT_FALSE(GetStoreInformation(&info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(GetStoreInformation(nullptr));
}

TEST(Memory, StoreInformationKeepsTheShareInUseOfALargeStore) {
  TempDeviceRoot root;
  struct statvfs fs {};
  ASSERT_EQ(statvfs(root.Dir().c_str(), &fs), 0);
  STORE_INFORMATION info{};
  ASSERT_TRUE(GetStoreInformation(&info));
  const double unit = double(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
  const double size = double(fs.f_blocks) * unit, free = double(fs.f_bavail) * unit;
  if (size > 0xFFFFFFFFu) EXPECT_EQ(info.dwStoreSize, 0xFFFFFFFFu) << "the largest size the record holds";
  else EXPECT_EQ(double(info.dwStoreSize), size);
  // The free space may move between the two readings; the share stays within a little.
  const double share = (size - free) / size, reported = double(info.dwStoreSize - info.dwFreeSize) / info.dwStoreSize;
  EXPECT_NEAR(reported, share, 0.001) << "size " << size << " free " << free;
}
