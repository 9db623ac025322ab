#pragma once
// The web addresses the window's links open. The maker's page and the two partner pages.
inline constexpr char kSiteAddress[] = "http://www.quelbrook.example/";
inline constexpr char kPartnerAAddress[] = "http://www.ferbridge-video.example/";
inline constexpr char kPartnerBAddress[] = "http://www.qorvale.example/";
