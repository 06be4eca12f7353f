/*
 * Holds the main menu as one constant table: the top menus in display order, each with its
 * sub-items. The names are more than labels: the rights pass matches them against the funcename
 * values an operator was granted, so a renamed entry no longer matches rights stored under its old
 * name.
 */
#include "core/MenuDefinition.h"

// The table is built on the first call and lives until the program ends, so the reference stays
// valid.
const QVector<TopMenuDef> &MainMenuDefinition()
{
    // Fields left out of a row take their defaults: s_fwlxsz ends in true and is hidden, while N22
    // ends in false, true and is shown after a separator. The exit menu stays last because the
    // rights pass skips the last menu by position.
    static const QVector<TopMenuDef> menu = {
        {"m_jcsjgl", "基础数据管理", false,
         {
             {"s_xtbmsz", "系统编码设置"},
             {"s_fwlxsz", "服务类型设置", true},
             {"s_xxcx", "学习车型设置", true},
             {"s_jldj", "教练(职工)登记"},
             {"s_clxxsz", "车辆信息设置"},
             {"N19", "班型设置"},
             {"N22", "收费项目名称设置", false, true},
             {"s_dyjz", "导入基础资料(从Excel导入)", false, true},
         }},
        {"m_rccl", "日常处理", false,
         {
             {"s_xydj", "学员登记"},
             {"s_zlsl", "体检单打印"},
             {"N20", "学员约考管理(科目一通过10天后可约考管理)"},
             {"N101", "学员科目二科目三考试补考没通过10天以后可约考管理"},
             {"s_fpjl", "学员考试情况查询"},
             {"s_tkgl", "学员退费管理", true},
             {"s_nsjl", "年审记录", true, true},
             {"s_njjl", "年检记录"},
             {"s_bxjl", "保险记录/二级维护记录/等评记录"},
             {"s_wxjl", "维修记录"},
             {"s_dqts", "车辆记录到期提醒"},
             {"N11", "欠款还款管理", true},
             {"N12", "欠款金额查询", true},
             {"N15", "考试合格率管理"},
             {"N24", "学员退学管理", false, true},
         }},
        {"m_fygl", "费用管理", false,
         {
             {"N18", "使用软件前学员已交费用管理"},
             {"N13", "学员收费录入"},
             {"s_fylr", "支出费用录入"},
             {"s_fycxtj", "收款费用查询统计"},
             {"N17", "学员缴费情况查询", false, true},
         }},
        {"m_cxcjbb", "查询统计报表管理", true,
         {
             {"s_xyzlhzcx", "学员资料汇总表"},
         }},
        {"m_xtwh", "系统维护", false,
         {
             {"s_czygl", "操作员管理"},
             {"s_sqgl", "操作授权管理"},
             {"s_sjbf", "数据备份恢复"},
             {"s_csh", "系统初始化", false, true},
         }},
        {"About", "帮助", false,
         {
             {"N9", "帮助", false, false, "F1"},
             {"N4", "在线帮助"},
             {"N6", "使用本软件单位设置", true},
         }},
        {"m_tcgl", "退出管理", false,
         {
             {"s_tc", "退出"},
         }},
    };
    return menu;
}
