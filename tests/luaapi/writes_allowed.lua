-- Every kind of write the host accepts through Host: luacheck must take each without a warning.
Host.Time.timeScale = 0.5
Host.Time.fixedDeltaTime = 0.02
Host.Screen.orientation = Host.ScreenOrientation.Portrait
-- Through a static property holding an object.
Host.Camera.main.orthographicSize = 5
Host.Camera.main.backgroundColor = Host.Color(0, 0, 0, 1)
Host.Camera.main.transform.position = Host.Vector3(1, 2, 3)
Host.AssetBundleManager.Instance.m_bInitSceneResUpdateFinish = true
-- A record's fields, and the entries of a write-through map.
Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig.nCSharpVersion = "13"
Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig.mThemeWebItemDic.slots = nil
-- Class tables take new members.
function Host.SceneObject.Describe(o) return o.name end
Host.TextBeat.Helpers = {}
