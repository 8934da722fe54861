// The S3 provider presets. The endpoints are the providers' public hosts, data only: nothing here
// contacts them, and a provider without a fixed host (one that is per account or per region) has
// none, so the user types it.
#include "fs/s3/fs_s3.h"

namespace {

// Holds a fixed table of 54 S3 providers and hands it out read-only through one accessor, which
// returns the first row and, when asked, the number of rows. The table is private to this source
// file, so other code reaches it only through that accessor. Nothing changes it at run time, so it
// needs no lock and no call order. The leading numbers run from 20124 to 20177 without a gap or a
// repeat, and the rows are sorted by provider name regardless of case. A null last value marks a
// provider without a preset host, so a reader must test it before using it as text.
const S3Preset kS3Presets[] = {
    {20124, "add-alibaba", "Add Alibaba (S3)", "Alibaba", nullptr},
    {20125, "add-arvancloud", "Add ArvanCloud (S3)", "ArvanCloud", "s3.ir-thr-at1.arvanstorage.ir"},
    {20126, "add-aws", "Add AWS (S3)", "AWS", "s3.amazonaws.com"},
    {20127, "add-bizflycloud", "Add BizflyCloud (S3)", "BizflyCloud", nullptr},
    {20128, "add-ceph", "Add Ceph (S3)", "Ceph", nullptr},
    {20129, "add-chinamobile", "Add ChinaMobile (S3)", "ChinaMobile", "eos-wuxi-1.cmecloud.cn"},
    {20130, "add-cloudflare", "Add Cloudflare (S3)", "Cloudflare", nullptr},
    {20131, "add-cubbit", "Add Cubbit (S3)", "Cubbit", "s3.cubbit.eu"},
    {20132, "add-digitalocean", "Add DigitalOcean (S3)", "DigitalOcean", nullptr},
    {20133, "add-dreamhost", "Add Dreamhost (S3)", "Dreamhost", "objects-us-east-1.dream.io"},
    {20134, "add-exaba", "Add Exaba (S3)", "Exaba", nullptr},
    {20135, "add-fastly", "Add Fastly (S3)", "Fastly", nullptr},
    {20136, "add-filelu", "Add FileLu (S3)", "FileLu", nullptr},
    {20137, "add-flashblade", "Add FlashBlade (S3)", "FlashBlade", nullptr},
    {20138, "add-gcs", "Add GCS (S3)", "GCS", "storage.googleapis.com"},
    {20139, "add-hcp", "Add HCP (S3)", "HCP", nullptr},
    {20140, "add-hetzner", "Add Hetzner (S3)", "Hetzner", nullptr},
    {20141, "add-huaweiobs", "Add HuaweiOBS (S3)", "HuaweiOBS", nullptr},
    {20142, "add-ibmcos", "Add IBMCOS (S3)", "IBMCOS", nullptr},
    {20143, "add-idrive", "Add IDrive (S3)", "IDrive", nullptr},
    {20144, "add-impossiblecloud", "Add ImpossibleCloud (S3)", "ImpossibleCloud", nullptr},
    {20145, "add-intercolo", "Add Intercolo (S3)", "Intercolo", "de-fra.i3storage.com"},
    {20146, "add-ionos", "Add IONOS (S3)", "IONOS", nullptr},
    {20147, "add-leviia", "Add Leviia (S3)", "Leviia", "s3.leviia.com"},
    {20148, "add-liara", "Add Liara (S3)", "Liara", "storage.iran.liara.space"},
    {20149, "add-linode", "Add Linode (S3)", "Linode", nullptr},
    {20150, "add-lyvecloud", "Add LyveCloud (S3)", "LyveCloud", nullptr},
    {20151, "add-magalu", "Add Magalu (S3)", "Magalu", nullptr},
    {20152, "add-mega", "Add Mega (S3)", "Mega", nullptr},
    {20153, "add-minio", "Add Minio (S3)", "Minio", nullptr},
    {20154, "add-netease", "Add Netease (S3)", "Netease", nullptr},
    {20155, "add-other", "Add Other (S3)", "Other", nullptr},
    {20156, "add-outscale", "Add Outscale (S3)", "Outscale", nullptr},
    {20157, "add-ovhcloud", "Add OVHcloud (S3)", "OVHcloud", nullptr},
    {20158, "add-petabox", "Add Petabox (S3)", "Petabox", nullptr},
    {20159, "add-qiniu", "Add Qiniu (S3)", "Qiniu", nullptr},
    {20160, "add-rabata", "Add Rabata (S3)", "Rabata", nullptr},
    {20161, "add-rackcorp", "Add RackCorp (S3)", "RackCorp", nullptr},
    {20162, "add-rclone", "Add Rclone (S3)", "Rclone", nullptr},
    {20163, "add-relaix", "Add RelAix (S3)", "RelAix", nullptr},
    {20164, "add-scaleway", "Add Scaleway (S3)", "Scaleway", nullptr},
    {20165, "add-scality", "Add Scality (S3)", "Scality", nullptr},
    {20166, "add-seaweedfs", "Add SeaweedFS (S3)", "SeaweedFS", "localhost:8333"},
    {20167, "add-selectel", "Add Selectel (S3)", "Selectel", nullptr},
    {20168, "add-servercore", "Add Servercore (S3)", "Servercore", nullptr},
    {20169, "add-spectralogic", "Add SpectraLogic (S3)", "SpectraLogic", nullptr},
    {20170, "add-storj", "Add Storj (S3)", "Storj", "gateway.storjshare.io"},
    {20171, "add-synology", "Add Synology (S3)", "Synology", nullptr},
    {20172, "add-tencentcos", "Add TencentCOS (S3)", "TencentCOS", nullptr},
    {20173, "add-us3", "Add US3 (S3)", "US3", nullptr},
    {20174, "add-wasabi", "Add Wasabi (S3)", "Wasabi", nullptr},
    {20175, "add-zadara", "Add Zadara (S3)", "Zadara", nullptr},
    {20176, "add-zata", "Add Zata (S3)", "Zata", "idr01.zata.ai"},
    {20177, "add-zeroservices", "Add ZeroServices (S3)", "ZeroServices", nullptr},
};

}  // namespace

// The rows have static storage: the pointer stays valid for the whole process, and the caller must
// not free it or write through it. No closing row marks the end of the table, so a loop over it
// has to stop at the count.
const S3Preset* S3Presets(int* count) {
  // A caller that needs only the pointer may pass null. The count is worked out from the array
  // itself, so it follows when a row is added or removed: 54 rows now give 54, and one more would
  // give 55. The division works only where the array type is visible, as a pointer's size says
  // nothing about the rows behind it.
  if (count) *count = int(sizeof(kS3Presets) / sizeof(kS3Presets[0]));
  // The array decays to a pointer to its first row here, so no row is copied and repeated calls
  // return the same address.
  return kS3Presets;
}
